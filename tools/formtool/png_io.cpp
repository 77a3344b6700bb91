/*
 * Turns PNG files into images of one colour index a pixel with a 16-entry palette, and writes such
 * images back. Reading decodes the file into plain rows first, then picks one of three ways to
 * fill the image: copy the indices as they are, number the distinct colours, or let libimagequant
 * choose 16. The first two lose no colour, so the third runs only for a picture that still has
 * more than 16 and only when the caller allows it. libpng reports its errors by a longjmp, so both
 * directions release their structures and set the error text at a setjmp.
 */
#include "tools/formtool/png_io.h"
#include "screen/form_format.h"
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
    // Rows follow each other without padding: width bytes each when indexed, width * 3 otherwise.
    std::vector<uint8_t> bytes;
    // Entries the file does not define stay zero, so any byte is a valid index here and an
    // undefined one reads as black.
    png_color palette[256] = {};
    int palette_entries = 0;
};

// The file stays the caller's to close, on failure too. After a failure *rows may be partly
// filled.
bool decode_png(FILE* file, DecodedRows* rows, std::string* error)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    // Declared before setjmp, so that a longjmp from libpng never passes over its construction or
    // skips its destructor.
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
    // The limits set above are enforced while the header is read, so the 16-bit cast of the width
    // cuts nothing off.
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
        // The entries belong to libpng's structures, which are destroyed before the caller looks
        // at the palette, hence the copy.
        memcpy(rows->palette, entries, sizeof(png_color) * size_t(rows->palette_entries));
        // Gives indices of 1, 2 or 4 bits a byte each.
        png_set_packing(png);
    } else {
        // Together these bring every other kind of PNG to 8-bit RGB: low-depth grey is widened, a
        // transparent colour becomes alpha, and that alpha is then dropped along with any the file
        // had.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    // Must come after all the transformations and before the row size is asked for. For a 1-bit
    // indexed picture 10 pixels wide, the size is 2 bytes before this call and 10 after it.
    png_read_update_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    rows->bytes.resize(row_bytes * size_t(rows->height));
    for (int y = 0; y < rows->height; y++)
        row_pointers.push_back(rows->bytes.data() + row_bytes * size_t(y));
    png_read_image(png, row_pointers.data());
    // Reads on to the end of the file, so that damage after the pixels is also refused.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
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

// Numbers the colours in the order they first appear, row by row.
void take_rgb(const DecodedRows& rows, IndexedImage* image)
{
    // The caller must have counted at most 16 colours, as nothing here stops a 17th from being
    // written past the palette. Pixels red, blue, red get the indices 0, 1, 0.
    int colours = 0;
    image->pixels.resize(size_t(rows.width) * size_t(rows.height));
    for (size_t p = 0; p < image->pixels.size(); p++) {
        const uint8_t* rgb = &rows.bytes[p * 3];
        int found = 0;
        while (found < colours && memcmp(image->palette[found], rgb, 3) != 0)
            found++;
        // The search ran off the end, so the colour is new; it goes into the slot that found
        // already names.
        if (found == colours)
            memcpy(image->palette[colours++], rgb, 3);
        image->pixels[p] = uint8_t(found);
    }
}

// Reduces the picture to 16 colours with libimagequant, dithered. The palette is chosen
// for the VGA's 6-bit levels, so that rounding them loses nothing more.
bool quantize_rgb(const DecodedRows& rows, IndexedImage* image, std::string* error)
{
    // libimagequant reads this buffer in place, so it has to outlive the input image.
    std::vector<uint8_t> rgba;
    rgba.reserve(rows.bytes.size() / 3 * 4);
    for (size_t p = 0; p + 2 < rows.bytes.size(); p += 3)
        rgba.insert(rgba.end(), {rows.bytes[p], rows.bytes[p + 1], rows.bytes[p + 2], 255});
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, 16);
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
        // Read only after the remapping, which can still adjust the palette. It belongs to the
        // result, so it is copied out before that is destroyed.
        const liq_palette* palette = liq_get_palette(result);
        for (unsigned i = 0; i < palette->count && i < 16; i++) {
            image->palette[i][0] = palette->entries[i].r;
            image->palette[i][1] = palette->entries[i].g;
            image->palette[i][2] = palette->entries[i].b;
        }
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
                 std::string* error)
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
    if (rows.indexed) {
        // What counts is the highest index the pixels use, not the palette's length: a 256-entry
        // palette whose pixels stay within 0-15 keeps its order.
        uint8_t highest = 0;
        for (uint8_t index : rows.bytes)
            highest = index > highest ? index : highest;
        if (highest < 16) {
            take_indexed(rows, image);
            return true;
        }
        // Converted even when the picture is about to be refused, since the message's colour count
        // needs RGB. With quantize set, control goes on below, where a picture using index 200 but
        // only 3 colours is still taken exactly.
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
        return true;
    }
    if (!quantize) {
        *error = "has " + std::to_string(colours) +
                 " colours, more than 16: a form image has at most 16; --quantize reduces them";
        return false;
    }
    return quantize_rgb(rows, image, error);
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
