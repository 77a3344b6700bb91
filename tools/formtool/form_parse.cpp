// Reads form files from any encoder: every field is checked against the file before it
// is used, and the bitmaps are unpacked with the installer's own run-length decoder.
#include "tools/formtool/form_file.h"

#include "screen/form_rle.h"
#include "platform/little_endian.h"

namespace {

bool magic_matches(const std::vector<uint8_t>& file)
{
    static const char magic[16] = "BriskLoomFRM1.0";
    for (int i = 0; i < 16; i++) {
        uint8_t c = file[size_t(i)];
        if (c >= 'A' && c <= 'Z')
            c = uint8_t(c + ('a' - 'A'));
        uint8_t m = uint8_t(magic[i]);
        if (m >= 'A' && m <= 'Z')
            m = uint8_t(m + ('a' - 'A'));
        if (c != m)
            return false;
    }
    return true;
}

// Where image i lies, as the installer finds it: to the next offset, or to the file's end
// for the last image and image 255.
bool locate_image(const std::vector<uint8_t>& file, int i, FormImageInfo* info,
                  std::string* error)
{
    uint64_t size = file.size();
    info->offset = read_le32(file.data() + 20 + 4 * size_t(i));
    uint32_t next = i < 255 ? read_le32(file.data() + 20 + 4 * size_t(i) + 4) : 0;
    uint64_t end = next != 0 ? next : size;
    if (info->offset < FORM_HEADER_BYTES) {
        *error = "offset " + std::to_string(info->offset) + " lies inside the header";
        return false;
    }
    if (info->offset > size || end > size) {
        *error = "runs past the end of the file (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (end < uint64_t(info->offset) + FORM_IMAGE_HEADER_BYTES) {
        *error = "negative packed length: the next image starts at " + std::to_string(end) +
                 ", offsets out of order or an image shorter than 52 bytes";
        return false;
    }
    info->packed_length = int32_t(end - info->offset - FORM_IMAGE_HEADER_BYTES);
    info->memory_size = int32_t(read_le32(file.data() + info->offset));
    return true;
}

// Turns the planar bitmap back into one colour index a pixel.
void chunky_pixels(const uint8_t* bitmap, IndexedImage* image)
{
    uint32_t row_bytes = form_row_bytes(uint32_t(image->width));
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

bool unpack_image(const std::vector<uint8_t>& file, FormImageInfo* info, IndexedImage* image,
                  std::string* error)
{
    if (info->memory_size < 52 || info->memory_size / 16 >= 0xFFFF) {
        *error = "memory size " + std::to_string(info->memory_size) +
                 " cannot hold a palette and a bitmap";
        return false;
    }
    const uint8_t* palette = file.data() + info->offset + 4;
    for (int c = 0; c < 16; c++) {
        for (int k = 0; k < 3; k++) {
            uint8_t level = palette[3 * c + k];
            if (level > 63) {
                *error = "palette entry " + std::to_string(c) + " has level " +
                         std::to_string(level) + ", above the 6-bit 63";
                return false;
            }
            image->palette[c][k] = level_to_8bit(level);
        }
    }
    // The installer's block: floor(U / 16) + 1 paragraphs, the palette first.
    uint32_t capacity = (uint32_t(info->memory_size) / 16 + 1) * 16 - 48;
    std::vector<uint8_t> bitmap(capacity, 0);
    RleState state;
    rle_start(&state);
    if (!rle_decode_piece(&state, file.data() + info->offset + FORM_IMAGE_HEADER_BYTES,
                          uint32_t(info->packed_length), bitmap.data(), capacity)) {
        *error = "runs overflow: the packed data unpacks to more than the " +
                 std::to_string(capacity) + " bytes its memory size allows";
        return false;
    }
    if (state.written < 4) {
        *error = "the packed data ends before the bitmap's size";
        return false;
    }
    image->width = read_le16(bitmap.data());
    image->height = read_le16(bitmap.data() + 2);
    info->width = image->width;
    info->height = image->height;
    uint32_t plane_bytes = form_row_bytes(uint32_t(image->width)) * uint32_t(image->height);
    std::string size = std::to_string(image->width) + " x " + std::to_string(image->height);
    if (plane_bytes > FORM_MAX_PLANE_BYTES) {
        *error = size + " needs planes of 65,536 bytes or more";
        return false;
    }
    uint32_t needed = 4 + 4 * plane_bytes;
    if (needed > capacity) {
        *error = size + " does not fit the memory size " + std::to_string(info->memory_size);
        return false;
    }
    if (state.written < needed) {
        *error = "truncated: the packed data gives " + std::to_string(state.written) + " of the " +
                 std::to_string(needed) + " bytes of a " + size + " bitmap";
        return false;
    }
    chunky_pixels(bitmap.data(), image);
    return true;
}

}  // namespace

bool parse_form(const std::vector<uint8_t>& file, std::vector<FormImageInfo>* infos,
                std::vector<IndexedImage>* images, std::string* error)
{
    if (file.size() < 16 || !magic_matches(file)) {
        *error = "not a form file: the magic \"BriskLoomFRM1.0\" is missing";
        return false;
    }
    if (file.size() < FORM_HEADER_BYTES) {
        *error = "the directory is cut short: " + std::to_string(file.size() - 16) +
                 " of 1028 bytes";
        return false;
    }
    int count = int16_t(read_le16(file.data() + 16));
    if (count < 0 || count > FORM_MAX_IMAGES) {
        *error = "image count " + std::to_string(count) + " is outside 0 to 256";
        return false;
    }
    infos->assign(size_t(count), FormImageInfo());
    images->assign(size_t(count), IndexedImage());
    for (int i = 0; i < count; i++) {
        std::string why;
        if (!locate_image(file, i, &(*infos)[size_t(i)], &why) ||
            !unpack_image(file, &(*infos)[size_t(i)], &(*images)[size_t(i)], &why)) {
            *error = "image " + std::to_string(i) + ": " + why;
            return false;
        }
    }
    return true;
}
