// demoart: draws the artwork of the demo installer screen, 640x400 in the 16 EGA colours,
// and writes it as an indexed PNG. The picture frames the places where the installer
// draws its own texts, fields and bars; it holds no letters, only shapes. Everything the
// EGA build must show lies above row 350.
//
// usage: demoart OUT.png
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/common/command_line/command_options.h"
#include "tools/formtool/png_io.h"
#include "tools/whole_files/whole_files.h"

namespace {

enum Colour : uint8_t {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHT_GREY,
    DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE
};

const uint8_t EGA_PALETTE[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

constexpr int WIDTH = 640, HEIGHT = 400;

// 4x4 ordered-dither thresholds: a pixel takes the second colour when its threshold
// lies below the wanted share of it.
const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

IndexedImage canvas;

void plot(int x, int y, uint8_t c)
{
    if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT)
        canvas.pixels[size_t(y) * WIDTH + size_t(x)] = c;
}

uint8_t pixel(int x, int y)
{
    return canvas.pixels[size_t(y) * WIDTH + size_t(x)];
}

bool dither_on(int x, int y, double share)
{
    return (BAYER[y & 3][x & 3] + 0.5) / 16.0 < share;
}

void fill(int x0, int y0, int x1, int y1, uint8_t c)  // inclusive corners
{
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            plot(x, y, c);
}

// A vertical blend from colour a at y0 to colour b at y1.
void fill_vertical_blend(int x0, int y0, int x1, int y1, uint8_t a, uint8_t b)
{
    for (int y = y0; y <= y1; y++) {
        double share = double(y - y0) / double(y1 - y0 + 1);
        for (int x = x0; x <= x1; x++)
            plot(x, y, dither_on(x, y, share) ? b : a);
    }
}

void fill_horizontal_blend(int x0, int y0, int x1, int y1, uint8_t a, uint8_t b)
{
    for (int x = x0; x <= x1; x++) {
        double share = double(x - x0) / double(x1 - x0 + 1);
        for (int y = y0; y <= y1; y++)
            plot(x, y, dither_on(x, y, share) ? b : a);
    }
}

// One-pixel edges: light on the top and left, dark on the bottom and right (raised), or
// the other way round (sunken).
void edge(int x0, int y0, int x1, int y1, uint8_t top_left, uint8_t bottom_right)
{
    fill(x0, y0, x1, y0, top_left);
    fill(x0, y0, x0, y1, top_left);
    fill(x0, y1, x1, y1, bottom_right);
    fill(x1, y0, x1, y1, bottom_right);
}

// A raised plate: black outline, white and light grey highlights, dark grey shadow.
void raised_plate(int x0, int y0, int x1, int y1, uint8_t face)
{
    fill(x0, y0, x1, y1, face);
    edge(x0, y0, x1, y1, BLACK, BLACK);
    edge(x0 + 1, y0 + 1, x1 - 1, y1 - 1, WHITE, DARK_GREY);
    edge(x0 + 2, y0 + 2, x1 - 2, y1 - 2, WHITE, DARK_GREY);
}

// A half-tone shadow to the lower right of a plate, darkening what lies beneath.
void drop_shadow(int x0, int y0, int x1, int y1, int depth)
{
    for (int y = y0 + depth; y <= y1 + depth; y++)
        for (int x = x0 + depth; x <= x1 + depth; x++)
            if ((x > x1 || y > y1) && ((x + y) & 1) == 0)
                plot(x, y, BLACK);
}

void background()
{
    // Deep blue at the top sinking into black, with a faint grid of dots below.
    fill_vertical_blend(0, 0, WIDTH - 1, HEIGHT - 1, BLUE, BLACK);
    for (int y = 4; y < HEIGHT; y += 16)
        for (int x = 4; x < WIDTH; x += 16)
            if (pixel(x, y) == BLACK)
                plot(x, y, BLUE);
}

// The medallion of the title: a ring around interlaced bands, like a piece of weaving.
void woven_medallion(int cx, int cy)
{
    const int ring_outer = 44, ring_inner = 38;
    for (int y = cy - ring_outer - 1; y <= cy + ring_outer + 1; y++) {
        for (int x = cx - ring_outer - 1; x <= cx + ring_outer + 1; x++) {
            int dx = x - cx, dy = y - cy;
            double r = std::sqrt(double(dx * dx + dy * dy));
            if (r > ring_outer + 0.5)
                continue;
            if (r > ring_outer - 0.7) {
                plot(x, y, BLACK);
            } else if (r >= ring_inner) {
                // The ring is lit from the upper left.
                double light = -(dx + dy) / (r + 1.0);
                plot(x, y, light > 0.35 ? WHITE : light > -0.35 ? YELLOW : BROWN);
            } else if (r > ring_inner - 1.2) {
                plot(x, y, BROWN);
            } else {
                plot(x, y, BLUE);
            }
        }
    }
    // Three warp bands (down) and three weft bands (across), 12 pixels wide, over and
    // under one another in turn.
    const int band_half = 6, pitch = 22;
    for (int y = cy - ring_inner + 2; y <= cy + ring_inner - 2; y++) {
        for (int x = cx - ring_inner + 2; x <= cx + ring_inner - 2; x++) {
            int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > (ring_inner - 2) * (ring_inner - 2))
                continue;
            const int none = 9;
            int warp = none, weft = none;
            for (int k = -1; k <= 1; k++) {
                if (std::abs(dx - k * pitch) <= band_half) warp = k;
                if (std::abs(dy - k * pitch) <= band_half) weft = k;
            }
            if (warp == none && weft == none)
                continue;
            bool warp_on_top = weft == none || (warp != none && ((warp + weft) & 1) == 0);
            if (warp_on_top) {
                int across = dx - warp * pitch;
                plot(x, y, across == -band_half ? WHITE : across >= band_half - 1 ? RED : LIGHT_RED);
            } else {
                int down = dy - weft * pitch;
                plot(x, y, down == -band_half ? WHITE : down >= band_half - 1 ? CYAN : LIGHT_CYAN);
            }
        }
    }
}

// Streaks of light running out from the medallion, fading into the sky.
void light_streaks(int cx, int cy, int gap)
{
    const int rows[5] = {-18, -9, 0, 9, 18};
    const int lengths[5] = {150, 205, 245, 195, 140};
    for (int i = 0; i < 5; i++) {
        int y0 = cy + rows[i] - 1;
        for (int d = 0; d < lengths[i]; d++) {
            double share = 1.0 - double(d) / lengths[i];
            for (int y = y0; y < y0 + 3; y++) {
                uint8_t c = (y == y0 + 1) ? YELLOW : LIGHT_CYAN;
                double s = (y == y0 + 1) ? share : share * 0.6;
                if (dither_on(cx + gap + d, y, s)) plot(cx + gap + d, y, c);
                if (dither_on(cx - gap - d, y, s)) plot(cx - gap - d, y, c);
            }
        }
    }
}

void rivet(int x, int y)
{
    plot(x, y, WHITE);
    plot(x + 1, y, LIGHT_GREY);
    plot(x, y + 1, LIGHT_GREY);
    plot(x + 1, y + 1, DARK_GREY);
}

void title_banner()
{
    const int x0 = 32, y0 = 14, x1 = 607, y1 = 139;
    drop_shadow(x0, y0, x1, y1, 6);
    raised_plate(x0, y0, x1, y1, LIGHT_GREY);
    // The sunken sky of the title, with the medallion in its middle.
    edge(43, 25, 596, 128, DARK_GREY, WHITE);
    edge(44, 26, 595, 127, BLACK, LIGHT_GREY);
    fill_vertical_blend(45, 27, 594, 126, BLUE, LIGHT_BLUE);
    int cx = 320, cy = 76;
    light_streaks(cx, cy, 50);
    woven_medallion(cx, cy);
    for (int x : {37, 600})
        for (int y : {19, 132})
            rivet(x, y);
}

// A sunken place in the window face: where the installer draws a text.
void sunken_well(int x0, int y0, int x1, int y1, uint8_t face)
{
    fill(x0, y0, x1, y1, face);
    edge(x0 - 1, y0 - 1, x1 + 1, y1 + 1, DARK_GREY, WHITE);
}

// A field: its label sits on a tab that opens into the well of the field's strip and bar.
// The well is light blue: white, yellow and the black cursor read well on it, and so do
// the black and white captions on the brown that a growing bar inverts it to.
void field_well(int label_y, int strip_y)
{
    const int tab_x0 = 204, tab_x1 = 275;
    const int well_x0 = 200, well_x1 = 439;   // exactly the 240 pixels a full bar fills
    int well_y0 = strip_y - 1, well_y1 = strip_y + 16;
    sunken_well(well_x0, well_y0, well_x1, well_y1, LIGHT_BLUE);
    fill(tab_x0 - 1, label_y - 2, tab_x1 + 1, well_y0 - 1, LIGHT_BLUE);
    fill(tab_x0 - 1, label_y - 2, tab_x1 + 1, label_y - 2, DARK_GREY);
    fill(tab_x0 - 1, label_y - 2, tab_x0 - 1, well_y0 - 1, DARK_GREY);
    fill(tab_x1 + 1, label_y - 1, tab_x1 + 1, well_y0 - 1, WHITE);
}

// A floppy disk seen from the front: the picture's sign for what is being installed.
void floppy(int x0, int y0, uint8_t body, uint8_t label_stripe)
{
    const int size = 64;
    int x1 = x0 + size - 1, y1 = y0 + size - 1;
    fill(x0, y0, x1, y1, body);
    edge(x0, y0, x1, y1, DARK_GREY, BLACK);
    // The cut corner at the top right.
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5 - i; j++)
            plot(x1 - j, y0 + i, pixel(x1 + 2, y0 + i));
    // The metal shutter with its window.
    fill(x0 + 16, y0, x0 + 47, y0 + 20, LIGHT_GREY);
    edge(x0 + 16, y0, x0 + 47, y0 + 20, WHITE, DARK_GREY);
    fill(x0 + 36, y0 + 4, x0 + 42, y0 + 16, DARK_GREY);
    fill(x0 + 36, y0 + 4, x0 + 42, y0 + 4, BLACK);
    // The paper label, ruled in colour.
    fill(x0 + 7, y0 + 28, x0 + 56, y1 - 3, WHITE);
    edge(x0 + 7, y0 + 28, x0 + 56, y1 - 3, WHITE, LIGHT_GREY);
    fill(x0 + 7, y0 + 28, x0 + 56, y0 + 31, label_stripe);
    for (int y = y0 + 38; y < y1 - 5; y += 6)
        fill(x0 + 11, y, x0 + 52, y, LIGHT_GREY);
    // The write-protect hole.
    fill(x0 + 3, y1 - 7, x0 + 5, y1 - 4, BLACK);
}

// A desktop computer: the machine the game is installed on.
void computer(int x0, int y0)
{
    // The monitor, its screen showing a bar part way filled.
    fill(x0, y0, x0 + 79, y0 + 59, LIGHT_GREY);
    edge(x0, y0, x0 + 79, y0 + 59, WHITE, BLACK);
    edge(x0 + 1, y0 + 1, x0 + 78, y0 + 58, WHITE, DARK_GREY);
    edge(x0 + 7, y0 + 6, x0 + 72, y0 + 49, DARK_GREY, WHITE);
    fill_vertical_blend(x0 + 8, y0 + 7, x0 + 71, y0 + 48, BLUE, LIGHT_BLUE);
    fill(x0 + 14, y0 + 14, x0 + 50, y0 + 15, LIGHT_CYAN);
    fill(x0 + 14, y0 + 20, x0 + 40, y0 + 21, LIGHT_CYAN);
    edge(x0 + 13, y0 + 33, x0 + 66, y0 + 40, BLACK, WHITE);
    fill(x0 + 14, y0 + 34, x0 + 65, y0 + 39, BLUE);
    fill(x0 + 14, y0 + 34, x0 + 46, y0 + 39, YELLOW);
    fill(x0 + 4, y0 + 54, x0 + 6, y0 + 55, LIGHT_GREEN);
    // The stand and the system unit with its two floppy drives.
    fill(x0 + 30, y0 + 60, x0 + 49, y0 + 63, DARK_GREY);
    int ux0 = x0 - 6, uy0 = y0 + 64, ux1 = x0 + 85, uy1 = y0 + 85;
    fill(ux0, uy0, ux1, uy1, LIGHT_GREY);
    edge(ux0, uy0, ux1, uy1, WHITE, BLACK);
    edge(ux0 + 1, uy0 + 1, ux1 - 1, uy1 - 1, WHITE, DARK_GREY);
    for (int slot = 0; slot < 2; slot++) {
        int sy = uy0 + 5 + 8 * slot;
        edge(x0 + 40, sy, x0 + 79, sy + 5, DARK_GREY, WHITE);
        fill(x0 + 44, sy + 2, x0 + 75, sy + 2, BLACK);
        fill(x0 + 41, sy + 1, x0 + 42, sy + 4, slot == 0 ? LIGHT_RED : GREEN);
    }
    for (int k = 0; k < 4; k++)
        fill(ux0 + 6, uy0 + 5 + 3 * k, ux0 + 30, uy0 + 5 + 3 * k, DARK_GREY);
}

// A groove cut into the window face.
void groove(int x0, int x1, int y)
{
    fill(x0, y, x1, y, DARK_GREY);
    fill(x0, y + 1, x1, y + 1, WHITE);
}

void main_window()
{
    const int x0 = 84, y0 = 156, x1 = 555, y1 = 344;
    drop_shadow(x0, y0, x1, y1, 6);
    raised_plate(x0, y0, x1, y1, LIGHT_GREY);
    // A title strip with a small woven square at its left and three knobs at its right.
    fill_horizontal_blend(x0 + 4, 160, x1 - 4, 170, BLUE, LIGHT_BLUE);
    edge(x0 + 3, 159, x1 - 3, 171, DARK_GREY, WHITE);
    for (int y = 162; y <= 168; y++)
        for (int x = x0 + 8; x <= x0 + 14; x++)
            plot(x, y, ((x / 2 + y / 2) & 1) ? YELLOW : LIGHT_RED);
    for (int k = 0; k < 3; k++) {
        int kx = x1 - 35 + 10 * k;
        fill(kx, 162, kx + 6, 168, LIGHT_GREY);
        edge(kx, 162, kx + 6, 168, WHITE, BLACK);
    }
    // The message panel (200,180) 208x80, inside a well with a one-pixel margin.
    sunken_well(199, 179, 408, 260, BLUE);
    // The two fields: labels at rows 265 and 305, strips from rows 281 and 321, the
    // bars one row higher and 8 pixels further left.
    field_well(265, 281);
    field_well(305, 321);
    // The computer on the left, two disks in a stack on the right.
    computer(101, 190);
    groove(92, 190, 285);
    floppy(468, 182, BLUE, LIGHT_RED);
    floppy(452, 196, DARK_GREY, LIGHT_BLUE);
    groove(420, 540, 270);
}

void footer()
{
    // Below the EGA's 350 rows: a quiet band that only the 400-row build shows.
    fill_horizontal_blend(32, 372, 319, 373, BLACK, LIGHT_BLUE);
    fill_horizontal_blend(320, 372, 607, 373, LIGHT_BLUE, BLACK);
    for (int x = 300; x <= 340; x += 10) {
        plot(x, 382, LIGHT_CYAN);
        plot(x - 1, 383, CYAN);
        plot(x + 1, 383, CYAN);
        plot(x, 384, LIGHT_CYAN);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    static const char USAGE[] = "usage: demoart OUT.png\n";
    if (int status = parse_help_and_version(argc, argv, "demoart", USAGE); status >= 0) return status;
    if (argc - optind != 1) {
        fputs(USAGE, stderr);
        return 2;
    }
    const char* out = argv[optind];
    // The picture is renamed into place: a device node or FIFO there is never replaced.
    std::string problem = output_problem(out, {});
    if (!problem.empty()) {
        fprintf(stderr, "demoart: %s: %s\n", out, problem.c_str());
        return 2;
    }
    canvas.width = WIDTH;
    canvas.height = HEIGHT;
    canvas.pixels.assign(size_t(WIDTH) * HEIGHT, BLACK);
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 3; k++)
            canvas.palette[i][k] = EGA_PALETTE[i][k];
    background();
    title_banner();
    main_window();
    footer();
    std::string error;
    if (!write_png_16(out, canvas, &error)) {
        fprintf(stderr, "demoart: %s: %s\n", out, error.c_str());
        return 1;
    }
    return 0;
}
