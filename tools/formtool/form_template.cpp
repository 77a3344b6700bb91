// Draws the guide from screen/layout.h with the installer's own 8 x 16 font: the panel,
// the field labels and strips, the bars and their captions, the palette indices they are
// drawn in, and the rows install_ega does not show.
#include "tools/formtool/form_template.h"

#include <cstdio>
#include <cstring>

#include "screen/layout.h"
#include "screen/text.h"
#include "tools/formtool/guide_palette.h"

namespace {

// Palette indices, not colours: in GUIDE_PALETTE 8 is dark grey, 11 light cyan, 4 dark red and 7
// light grey.
constexpr uint8_t GRID = 8, BAR_OUTLINE = 11, HIDDEN = 4, LEGEND = 7;
constexpr int GRID_STEP = 40;

// Every drawing helper goes through here, so shapes and text that run past an edge are clipped
// instead of writing outside pixels. The test uses width and height, which must therefore match
// the size of pixels.
void put(IndexedImage* image, int x, int y, uint8_t colour)
{
    if (x >= 0 && y >= 0 && x < image->width && y < image->height)
        image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = colour;
}

// The frame lies inside the w x h area: its last column is x + w - 1 and its last row y + h - 1,
// so it marks exactly the pixels the area covers.
void outline(IndexedImage* image, int x, int y, int w, int h, uint8_t colour)
{
    for (int i = 0; i < w; i++) {
        put(image, x + i, y, colour);
        put(image, x + i, y + h - 1, colour);
    }
    for (int j = 0; j < h; j++) {
        put(image, x, y + j, colour);
        put(image, x + w - 1, y + j, colour);
    }
}

void fill(IndexedImage* image, int x, int y, int w, int h, uint8_t colour)
{
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            put(image, x + i, y + j, colour);
}

// ASCII text in the installer's font, 8 pixels a character, transparent.
void text(IndexedImage* image, int x, int y, uint8_t colour, const char* s)
{
    for (; *s; s++, x += 8) {
        // A glyph is 16 bytes, one a row, with bit 7 leftmost: 'A' (65) starts at byte 1,040. The
        // cast keeps a char above 127 from becoming a negative index.
        const uint8_t* glyph = &ascii_font[uint8_t(*s) * 16];
        for (int row = 0; row < 16; row++)
            for (int bit = 0; bit < 8; bit++)
                if (glyph[row] & (0x80 >> bit))
                    put(image, x + bit, y + row, colour);
    }
}

void legend(IndexedImage* image)
{
    char line[96];
    int y = 4;
    // y is captured by reference, so each line moves the next one down by 16. Eight lines from y =
    // 4 put the palette swatches at y = 132.
    auto say = [&](uint8_t colour, const char* s) {
        text(image, 8, y, colour, s);
        y += 16;
    };
    say(15, "Image 0 of the form: 640 x 400, at most 16 colours. The installer draws:");
    // The numbers come from the layout constants the picture is drawn with, so text and drawing
    // stay in step when the layout changes. snprintf cuts a line that would pass the buffer.
    snprintf(line, sizeof line, "panel  %d,%d %dx%d: help and messages, 4 lines of %d, index %d",
             PANEL_X, PANEL_Y, PANEL_W, PANEL_H, PANEL_LINE_BYTES, COLOUR_TEXT);
    say(COLOUR_TEXT, line);
    snprintf(line, sizeof line, "labels %d,%d and %d,%d: index %d", FIELD_X,
             FIELD0_Y - FIELD_LABEL_RISE, FIELD_X, FIELD1_Y - FIELD_LABEL_RISE, COLOUR_LABEL);
    say(COLOUR_LABEL, line);
    snprintf(line, sizeof line, "fields %d,%d and %d,%d %dx%d: text %d, edited %d, cursor %d",
             FIELD_X, FIELD0_Y, FIELD_X, FIELD1_Y, FIELD_STRIP_W, FIELD_STRIP_H, COLOUR_TEXT,
             COLOUR_EDIT, COLOUR_CURSOR);
    say(COLOUR_EDIT, line);
    snprintf(line, sizeof line, "bars   %d,%d and %d,%d %dx%d: %d steps of %d, invert c to c XOR 15",
             BAR_X, BAR1_Y, BAR_X, BAR2_Y, BAR_W, BAR_H, BAR_STEPS, BAR_STEP_PX);
    say(BAR_OUTLINE, line);
    snprintf(line, sizeof line, "captions inside the bars, index %d", COLOUR_TEXT);
    say(COLOUR_TEXT, line);
    say(LEGEND, "Everything under these places shows through the texts and the bars.");
    say(LEGEND, "Palette indices:");
    for (int c = 0; c < 16; c++) {
        // A step of 38 leaves 8 pixels between swatches; the last starts at 8 + 15 * 38 = 578 and
        // ends before 608, inside the 640 columns.
        int x = 8 + c * 38;
        fill(image, x, y, 30, 16, uint8_t(c));
        // Swatch 15 is outlined in 8, since an outline in 15 would vanish against its own filling.
        outline(image, x, y, 30, 16, c == 15 ? 8 : 15);
        snprintf(line, sizeof line, "%d", c);
        text(image, x + 2, y + 17, 15, line);
    }
}

}  // namespace

// Later drawing covers earlier, so the order matters: grid and hatching first, then the marked
// places, the legend last.
void draw_template(IndexedImage* image)
{
    *image = IndexedImage();
    image->width = SCREEN_W;
    image->height = SCREEN_H;
    // Must come before the first put, which would otherwise write into an empty vector.
    image->pixels.assign(size_t(SCREEN_W) * SCREEN_H, 0);
    memcpy(image->palette, GUIDE_PALETTE, sizeof GUIDE_PALETTE);
    for (int y = 0; y < SCREEN_H; y += GRID_STEP)
        for (int x = 0; x < SCREEN_W; x += 2)
            put(image, x, y, GRID);
    for (int x = 0; x < SCREEN_W; x += GRID_STEP)
        for (int y = 0; y < SCREEN_H; y += 2)
            put(image, x, y, GRID);

    // The rows that only install_vga shows, hatched.
    for (int y = EGA_VISIBLE_ROWS; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++)
            if ((x + y) % 8 == 0)
                put(image, x, y, HIDDEN);
    // Clears a box in the hatching, as text is transparent and the pattern would show between its
    // strokes. The 38 characters need 304 pixels; 39 * 8 = 312 leaves one cell spare.
    fill(image, 8, EGA_VISIBLE_ROWS + 16, 39 * 8, 16, 0);
    text(image, 8, EGA_VISIBLE_ROWS + 16, 15, "rows 350-399: not shown by install_ega");

    outline(image, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, COLOUR_TEXT);
    // The four lines are PANEL_LINE_STEP apart, three for help and the last for messages.
    text(image, PANEL_X + 4, PANEL_Y + 2, COLOUR_TEXT, "help line 1");
    text(image, PANEL_X + 4, PANEL_Y + 2 + PANEL_LINE_STEP, COLOUR_TEXT, "help line 2");
    text(image, PANEL_X + 4, PANEL_Y + 2 + 2 * PANEL_LINE_STEP, COLOUR_TEXT, "help line 3");
    text(image, PANEL_X + 4, PANEL_Y + 2 + 3 * PANEL_LINE_STEP, COLOUR_TEXT, "message line 4");
    // The two arrays let one loop draw both sets: index 0 pairs FIELD0_Y with BAR1_Y, index 1
    // pairs FIELD1_Y with BAR2_Y. Captions are numbered from 1, fields and labels from 0.
    const uint16_t fields[2] = {FIELD0_Y, FIELD1_Y};
    const uint16_t bars[2] = {BAR1_Y, BAR2_Y};
    for (int i = 0; i < 2; i++) {
        text(image, FIELD_X, fields[i] - FIELD_LABEL_RISE, COLOUR_LABEL, i ? "label 1" : "label 0");
        outline(image, BAR_X, bars[i], BAR_W, BAR_H, BAR_OUTLINE);
        outline(image, FIELD_X, fields[i], FIELD_STRIP_W, FIELD_STRIP_H, COLOUR_EDIT);
        text(image, BAR_X + BAR_W + 4, fields[i], COLOUR_EDIT, i ? "field 1" : "field 0");
        text(image, COPY_CAPTION_X, bars[i], COLOUR_TEXT, i ? "caption 2" : "caption 1");
    }
    legend(image);
}
