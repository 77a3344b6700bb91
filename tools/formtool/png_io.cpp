#include "tools/formtool/png_io.h"
#include "screen/form_format.h"
#include "screen/layout.h"
#include "tools/formtool/guide_palette.h"
#include "tools/whole_files/whole_files.h"

#include <libimagequant.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// The rows as libpng decodes them: one byte an index, or three bytes of RGB.
struct DecodedRows {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<uint8_t> bytes;
    png_color palette[256] = {};
    int palette_entries = 0;
    bool transparent = false;   // some pixel was not opaque and was drawn over black
};

// A level drawn with this opacity over black.
uint8_t over_black(uint8_t level, uint8_t alpha)
{
    return uint8_t((unsigned(level) * alpha + 127) / 255);
}

// The palette's transparent entries (tRNS) drawn over black: the screen has no
// transparency, and black is what the installer's screen shows before the picture.
void flatten_palette(png_structp png, png_infop info, DecodedRows* rows)
{
    png_bytep alpha = nullptr;
    int count = 0;
    if (!png_get_valid(png, info, PNG_INFO_tRNS) ||
        png_get_tRNS(png, info, &alpha, &count, nullptr) == 0)
        return;
    for (int i = 0; i < count && i < rows->palette_entries; i++) {
        if (alpha[i] == 255)
            continue;
        rows->transparent = true;
        png_color& c = rows->palette[i];
        c = png_color{over_black(c.red, alpha[i]), over_black(c.green, alpha[i]),
                      over_black(c.blue, alpha[i])};
    }
}

// RGBA rows to RGB, each pixel drawn over black.
void flatten_rgba(DecodedRows* rows)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(rows->bytes.size() / 4 * 3);
    for (size_t p = 0; p + 3 < rows->bytes.size(); p += 4) {
        uint8_t alpha = rows->bytes[p + 3];
        rows->transparent = rows->transparent || alpha != 255;
        for (int k = 0; k < 3; k++)
            rgb.push_back(over_black(rows->bytes[p + size_t(k)], alpha));
    }
    rows->bytes.swap(rgb);
}

bool decode_png(FILE* file, DecodedRows* rows, std::string* error)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    std::vector<png_bytep> row_pointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = "not a readable PNG file";
        return false;
    }
    png_init_io(png, file);
    // A form image's width and height are 16-bit numbers; the pixels are checked below,
    // before anything is allocated for them.
    png_set_user_limits(png, 65535, 65535);
    // Only the pixels and their palette count: every other chunk (texts, colour profiles)
    // is passed over unread, rather than allocated at the length it declares, which
    // libpng's chunk limit only warns about.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    rows->width = int(png_get_image_width(png, info));
    rows->height = int(png_get_image_height(png, info));
    if (uint32_t(bitmap_row_bytes(uint16_t(rows->width))) * uint32_t(rows->height) >
        FORM_MAX_PLANE_BYTES) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = std::to_string(rows->width) + " x " + std::to_string(rows->height) +
                 " is larger than a form image can be (planes of at most 65,535 bytes)";
        return false;
    }
    rows->indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (rows->indexed) {
        png_colorp entries = nullptr;
        png_get_PLTE(png, info, &entries, &rows->palette_entries);
        memcpy(rows->palette, entries, sizeof(png_color) * size_t(rows->palette_entries));
        flatten_palette(png, info, rows);
        png_set_packing(png);
    } else {
        // Every picture comes as RGBA, opaque where it has no alpha, and is flattened.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    rows->bytes.resize(row_bytes * size_t(rows->height));
    for (int y = 0; y < rows->height; y++)
        row_pointers.push_back(rows->bytes.data() + row_bytes * size_t(y));
    png_read_image(png, row_pointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!rows->indexed)
        flatten_rgba(rows);
    return true;
}

// The indexed picture's pixels as RGB, for a picture that uses more than 16 entries.
void indexed_to_rgb(DecodedRows* rows)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(rows->bytes.size() * 3);
    for (uint8_t index : rows->bytes) {
        const png_color& c = rows->palette[index];
        rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    }
    rows->bytes.swap(rgb);
    rows->indexed = false;
}

// Needs rows in RGB. Each pixel becomes one 24-bit key: red 255, green 128, blue 0 gives 0xFF8000.
size_t count_colours(const DecodedRows& rows)
{
    std::unordered_set<uint32_t> seen;
    for (size_t p = 0; p + 2 < rows.bytes.size(); p += 3)
        seen.insert(uint32_t(rows.bytes[p]) << 16 | uint32_t(rows.bytes[p + 1]) << 8 |
                    rows.bytes[p + 2]);
    return seen.size();
}

// Needs every index below 16. Palette entries past the 16th are dropped, and ones the file lacks
// keep the image's zeros.
void take_indexed(const DecodedRows& rows, IndexedImage* image)
{
    image->pixels = rows.bytes;
    for (int i = 0; i < 16 && i < rows.palette_entries; i++) {
        image->palette[i][0] = rows.palette[i].red;
        image->palette[i][1] = rows.palette[i].green;
        image->palette[i][2] = rows.palette[i].blue;
    }
}

// The guide's index of a colour, or -1 when the guide has no such colour.
int guide_index(const uint8_t* rgb)
{
    for (int i = 0; i < 16; i++)
        if (memcmp(GUIDE_PALETTE[i], rgb, 3) == 0)
            return i;
    return -1;
}

// Numbers the colours: a colour of the guide's palette keeps the guide's index, so that
// the texts come out in the colours the guide shows; the others take the indices left
// free, in the order they first appear, row by row.
void take_rgb(const DecodedRows& rows, IndexedImage* image)
{
    bool taken[16] = {};
    for (size_t p = 0; p + 2 < rows.bytes.size(); p += 3) {
        int guide = guide_index(&rows.bytes[p]);
        if (guide >= 0 && !taken[guide]) {
            taken[guide] = true;
            memcpy(image->palette[guide], GUIDE_PALETTE[guide], 3);
        }
    }
    bool numbered[16] = {};
    memcpy(numbered, taken, sizeof taken);
    int next_free = 0;
    image->pixels.resize(size_t(rows.width) * size_t(rows.height));
    for (size_t p = 0; p < image->pixels.size(); p++) {
        const uint8_t* rgb = &rows.bytes[p * 3];
        int found = 0;
        while (found < 16 && !(numbered[found] && memcmp(image->palette[found], rgb, 3) == 0))
            found++;
        if (found == 16) {
            while (numbered[next_free])
                next_free++;
            found = next_free;
            numbered[found] = true;
            memcpy(image->palette[found], rgb, 3);
        }
        image->pixels[p] = uint8_t(found);
    }
}

// The installer draws its texts in fixed indices; a picture that lacks the guide's
// colour for one of them changes how those texts show.
void note_text_colours(const IndexedImage& image, std::vector<std::string>* notes)
{
    struct TextColour { uint8_t index; const char* texts; };
    const TextColour text_colours[] = {
        {COLOUR_TEXT, "the texts"},
        {COLOUR_LABEL, "the field labels"},
        {COLOUR_EDIT, "the text being edited"},
        {COLOUR_CURSOR, "the cursor"},
    };
    for (const TextColour& t : text_colours) {
        const uint8_t* c = image.palette[t.index];
        if (memcmp(c, GUIDE_PALETTE[t.index], 3) == 0)
            continue;
        char rgb[48];
        snprintf(rgb, sizeof rgb, "(%d, %d, %d)", c[0], c[1], c[2]);
        notes->push_back("has no colour (" + std::to_string(GUIDE_PALETTE[t.index][0]) + ", " +
                         std::to_string(GUIDE_PALETTE[t.index][1]) + ", " +
                         std::to_string(GUIDE_PALETTE[t.index][2]) + ") of the guide: " +
                         t.texts + ", drawn in index " + std::to_string(t.index) +
                         ", show in " + rgb);
    }
}

// The indices the installer draws its texts in, which a reduced picture leaves to the
// guide's colours, and the twelve it is reduced into.
const uint8_t TEXT_INDICES[] = {COLOUR_CURSOR, COLOUR_EDIT, COLOUR_LABEL, COLOUR_TEXT};
constexpr int PICTURE_COLOURS = 16 - int(sizeof TEXT_INDICES);

bool is_text_index(int index)
{
    for (uint8_t text : TEXT_INDICES)
        if (text == index)
            return true;
    return false;
}

// Reduces the picture with libimagequant, dithered, into the twelve indices the texts
// do not use; those four keep the guide's colours, so that no part of a photo takes a
// text's index and the texts show as the guide shows them. The palette is chosen for
// the VGA's 6-bit levels, so that rounding them loses nothing more.
bool quantize_rgb(const DecodedRows& rows, IndexedImage* image, std::string* error)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(rows.bytes.size() / 3 * 4);
    for (size_t p = 0; p + 2 < rows.bytes.size(); p += 3)
        rgba.insert(rgba.end(), {rows.bytes[p], rows.bytes[p + 1], rows.bytes[p + 2], 255});
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, PICTURE_COLOURS);
    liq_set_min_posterization(attr, 2);
    liq_image* input = liq_image_create_rgba(attr, rgba.data(), rows.width, rows.height, 0);
    liq_result* result = nullptr;
    bool ok = input != nullptr && liq_image_quantize(input, attr, &result) == LIQ_OK;
    if (ok) {
        liq_set_dithering_level(result, 1.0f);
        image->pixels.resize(size_t(rows.width) * size_t(rows.height));
        ok = liq_write_remapped_image(result, input, image->pixels.data(), image->pixels.size()) ==
             LIQ_OK;
    }
    if (ok) {
        uint8_t free_index[PICTURE_COLOURS];
        for (int i = 0, next = 0; i < 16; i++)
            if (!is_text_index(i))
                free_index[next++] = uint8_t(i);
        const liq_palette* palette = liq_get_palette(result);
        for (unsigned i = 0; i < palette->count && i < unsigned(PICTURE_COLOURS); i++) {
            image->palette[free_index[i]][0] = palette->entries[i].r;
            image->palette[free_index[i]][1] = palette->entries[i].g;
            image->palette[free_index[i]][2] = palette->entries[i].b;
        }
        for (uint8_t text : TEXT_INDICES)
            memcpy(image->palette[text], GUIDE_PALETTE[text], 3);
        for (uint8_t& pixel : image->pixels)
            pixel = free_index[pixel % PICTURE_COLOURS];
    } else {
        *error = "could not be reduced to 16 colours";
    }
    if (result)
        liq_result_destroy(result);
    if (input)
        liq_image_destroy(input);
    liq_attr_destroy(attr);
    return ok;
}

}  // namespace

bool read_png_16(const std::string& path, bool quantize, IndexedImage* image, int* opened,
                 std::string* error, std::vector<std::string>* notes)
{
    FILE* file = nullptr;
    *opened = open_input_file(path, &file);
    if (*opened != WHOLE_FILE_READ) {
        *error = whole_file_problem(*opened, 0, "");
        return false;
    }
    DecodedRows rows;
    bool ok = decode_png(file, &rows, error);
    fclose(file);
    if (!ok)
        return false;
    *image = IndexedImage();
    image->width = rows.width;
    image->height = rows.height;
    if (rows.transparent && notes)
        notes->push_back("has pixels that are not opaque: they are drawn over black");
    if (rows.indexed) {
        uint8_t highest = 0;
        for (uint8_t index : rows.bytes)
            highest = index > highest ? index : highest;
        if (highest < 16) {
            take_indexed(rows, image);
            return true;
        }
        indexed_to_rgb(&rows);
        if (!quantize) {
            *error = "uses colour index " + std::to_string(highest) + " (" +
                     std::to_string(count_colours(rows)) +
                     " colours): a form image has at most 16; --quantize reduces them";
            return false;
        }
    }
    size_t colours = count_colours(rows);
    if (colours <= 16) {
        take_rgb(rows, image);
        if (notes)
            note_text_colours(*image, notes);
        return true;
    }
    if (!quantize) {
        *error = "has " + std::to_string(colours) +
                 " colours, more than 16: a form image has at most 16; --quantize reduces them";
        return false;
    }
    if (!quantize_rgb(rows, image, error))
        return false;
    if (notes)
        note_text_colours(*image, notes);
    return true;
}

bool write_png_16(const std::string& path, const IndexedImage& image, std::string* error)
{
    // From here on each way out passes the file and its temporary name to finish_beside, with true
    // only when the whole PNG was written.
    std::string temp;
    FILE* file = open_beside(path, new_file_mode(), &temp);
    if (file == nullptr) {
        *error = "cannot be created";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        finish_beside(file, temp, path, false);
        *error = "out of memory";
        return false;
    }
    // The error path uses file, temp and the libpng pointers after a longjmp. They keep their
    // values because none is assigned between here and the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        finish_beside(file, temp, path, false);
        *error = "could not be written";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; i++)
        palette[i] = png_color{image.palette[i][0], image.palette[i][1], image.palette[i][2]};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // Lets each row be passed as one byte a pixel: indices 5 and 12 are stored as the single byte
    // 0x5C. The pixels must be 0-15 and fill width * height bytes.
    png_set_packing(png);
    for (int y = 0; y < image.height; y++)
        png_write_row(png, image.pixels.data() + size_t(y) * size_t(image.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool whole = finish_beside(file, temp, path, true);
    if (!whole)
        *error = "could not be written";
    return whole;
}
