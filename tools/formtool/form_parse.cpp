// Reads form files from any encoder by the installer's own rules (screen/form_format.h)
// and its own run-length decoder, so that what this accepts is what the installer loads.
#include "tools/formtool/form_file.h"

#include <algorithm>

#include "platform/common/little_endian.h"
#include "screen/form_format.h"
#include "screen/form_rle.h"

namespace {

// Turns the planar bitmap back into one colour index a pixel.
void chunky_pixels(const uint8_t* bitmap, IndexedImage* image)
{
    uint32_t row_bytes = bitmap_row_bytes(uint16_t(image->width));
    uint32_t plane_bytes = row_bytes * uint32_t(image->height);
    image->pixels.assign(size_t(image->width) * size_t(image->height), 0);
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width && uint32_t(x / 8) < row_bytes; x++) {
            const uint8_t* at = bitmap + 4 + size_t(y) * row_bytes + size_t(x) / 8;
            uint8_t colour = 0;
            for (int plane = 0; plane < 4; plane++) {
                if (at[size_t(plane) * plane_bytes] & (0x80 >> (x % 8)))
                    colour |= uint8_t(1 << plane);
            }
            image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = colour;
        }
    }
}

// The palette as the installer shows it; levels above 63 are noted.
void take_palette(const uint8_t* palette, FormImageInfo* info, IndexedImage* image)
{
    int high = 0;
    for (int c = 0; c < 16; c++) {
        for (int k = 0; k < 3; k++) {
            uint8_t level = palette[3 * c + k];
            high += level > FORM_MAX_LEVEL;
            image->palette[c][k] = form_level_to_8bit(level);
        }
    }
    if (high > 0)
        info->notes.push_back(std::to_string(high) +
                              " palette levels above 63, shown at full strength");
}

// Unpacks image i into the block the installer would give it.
bool unpack_image(const std::vector<uint8_t>& file, const uint32_t* offsets, int i,
                  FormImageInfo* info, IndexedImage* image, std::string* error)
{
    const char* why = form_image_place(offsets, i, int64_t(file.size()), &info->offset,
                                       &info->packed_length);
    if (why) {
        *error = why;
        if (file.size() < FORM_HEADER_BYTES)
            *error += " (the directory is cut short: " + std::to_string(file.size()) +
                      " of 1044 header bytes)";
        return false;
    }
    const uint8_t* at = file.data() + info->offset;
    info->memory_size = form_memory_size(at);
    uint16_t paragraphs = 0;
    if ((why = form_block_paragraphs(info->memory_size, &paragraphs))) {
        *error = why + std::string(" (") + std::to_string(info->memory_size) + ")";
        return false;
    }
    take_palette(at + 4, info, image);
    uint32_t room = uint32_t(paragraphs) * 16 - FORM_PALETTE_BYTES;
    std::vector<uint8_t> bitmap(room, 0);
    RleState state;
    rle_start(&state);
    if (!rle_decode_piece(&state, at + FORM_IMAGE_HEADER_BYTES, uint32_t(info->packed_length),
                          bitmap.data(), room)) {
        *error = "runs overflow: the packed data unpacks to more than the " +
                 std::to_string(room) + " bytes its memory size allows";
        return false;
    }
    image->width = read_le16(bitmap.data());
    image->height = read_le16(bitmap.data() + 2);
    info->width = image->width;
    info->height = image->height;
    if ((why = form_bitmap_refusal(bitmap.data(), room))) {
        *error = why + std::string(" (") + std::to_string(image->width) + " x " +
                 std::to_string(image->height) + ", memory size " +
                 std::to_string(info->memory_size) + ")";
        return false;
    }
    uint32_t needed = FORM_BITMAP_HEADER_BYTES +
                      4 * uint32_t(bitmap_row_bytes(uint16_t(image->width))) * uint32_t(image->height);
    if (state.written < needed)
        info->notes.push_back("truncated: the packed data gives " + std::to_string(state.written) +
                              " of the bitmap's " + std::to_string(needed) +
                              " bytes; the rest shows as colour 0");
    chunky_pixels(bitmap.data(), image);
    return true;
}

}  // namespace

bool parse_form(const std::vector<uint8_t>& file, std::vector<FormImageInfo>* infos,
                std::vector<IndexedImage>* images, std::string* error)
{
    if (file.size() < FORM_MAGIC_BYTES || !form_magic_matches(file.data())) {
        *error = "not a form file: the magic \"BriskLoomFRM1.0\" is missing";
        return false;
    }
    // As the installer reads it: what the file's end cuts off reads as zeros.
    uint8_t raw[FORM_DIRECTORY_BYTES] = {};
    size_t have = std::min<size_t>(file.size() - FORM_MAGIC_BYTES, FORM_DIRECTORY_BYTES);
    std::copy(file.begin() + FORM_MAGIC_BYTES, file.begin() + long(FORM_MAGIC_BYTES + have), raw);
    int16_t count = 0;
    uint32_t offsets[FORM_MAX_IMAGES];
    form_read_directory(raw, &count, offsets);
    if (count < 1) {
        *error = "image count " + std::to_string(count) + ": there is no image 0 to show";
        return false;
    }
    if (count > FORM_MAX_IMAGES) {
        *error = "image count " + std::to_string(count) +
                 ": the directory holds 256 images, the rest cannot be loaded";
        return false;
    }
    infos->assign(size_t(count), FormImageInfo());
    images->assign(size_t(count), IndexedImage());
    for (int i = 0; i < count; i++) {
        std::string why;
        if (!unpack_image(file, offsets, i, &(*infos)[size_t(i)], &(*images)[size_t(i)], &why)) {
            *error = "image " + std::to_string(i) + ": " + why;
            return false;
        }
    }
    return true;
}
