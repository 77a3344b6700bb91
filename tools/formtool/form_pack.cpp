// Writes form files: planar bitmaps of the images, packed with the run-length coding.
#include "tools/formtool/form_file.h"

#include "screen/form_format.h"
#include "screen/layout.h"
#include "platform/common/little_endian.h"

namespace {

// Width, height, then plane k holding bit k of every pixel, leftmost pixel in bit 7.
std::vector<uint8_t> planar_bitmap(const IndexedImage& image)
{
    uint32_t row_bytes = bitmap_row_bytes(uint16_t(image.width));
    uint32_t plane_bytes = row_bytes * uint32_t(image.height);
    std::vector<uint8_t> bitmap;
    append_le16(bitmap, uint32_t(image.width));
    append_le16(bitmap, uint32_t(image.height));
    bitmap.resize(4 + 4 * size_t(plane_bytes), 0);
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            uint8_t colour = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
            size_t at = 4 + size_t(y) * row_bytes + size_t(x) / 8;
            for (int plane = 0; plane < 4; plane++) {
                if (colour & (1 << plane))
                    bitmap[at + size_t(plane) * plane_bytes] |= uint8_t(0x80 >> (x % 8));
            }
        }
    }
    return bitmap;
}

// A run of equal bytes becomes a count byte 0xC0 | n and the value; a single byte below
// 0xC0 stands for itself, one of 0xC0 or more needs a run of 1.
void pack_rle(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out)
{
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t value = bytes[i];
        size_t run = 1;
        while (run < 63 && i + run < bytes.size() && bytes[i + run] == value)
            run++;
        if (run == 1 && value < 0xC0) {
            out->push_back(value);
        } else {
            out->push_back(uint8_t(0xC0 | run));
            out->push_back(value);
        }
        i += run;
    }
}

bool check_image(const IndexedImage& image, size_t number, std::string* error)
{
    std::string name = "image " + std::to_string(number);
    if (image.width < 1 || image.height < 1 || image.width > 65535 || image.height > 65535) {
        *error = name + ": " + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + " is not a size a form image can have";
        return false;
    }
    if (image.width % 8 >= 1 && image.width % 8 <= 3) {
        *error = name + ": width " + std::to_string(image.width) +
                 " leaves 1 to 3 pixels past the last whole byte, which a form bitmap drops";
        return false;
    }
    if (uint32_t(bitmap_row_bytes(uint16_t(image.width))) * uint32_t(image.height) >
        FORM_MAX_PLANE_BYTES) {
        *error = name + ": " + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + " needs planes of 65,536 bytes or more";
        return false;
    }
    // Image 0 is the installer's screen: anything else is drawn out of place.
    if (number == 0 && (image.width != SCREEN_W || image.height != SCREEN_H)) {
        *error = name + ": the installer's screen is " + std::to_string(SCREEN_W) + " x " +
                 std::to_string(SCREEN_H) + ", not " + std::to_string(image.width) + " x " +
                 std::to_string(image.height);
        return false;
    }
    return true;
}

}  // namespace

bool pack_form(const std::vector<IndexedImage>& images, std::vector<uint8_t>* file,
               std::string* error, size_t* failed)
{
    if (failed)
        *failed = images.size();
    if (images.size() > size_t(FORM_MAX_IMAGES)) {
        *error = "a form file holds at most 256 images";
        return false;
    }
    file->assign(FORM_MAGIC, FORM_MAGIC + FORM_MAGIC_BYTES);
    append_le16(*file, uint32_t(images.size()));
    append_le16(*file, 0);  // the installer keeps its file handle here
    file->resize(FORM_HEADER_BYTES, 0);
    for (size_t i = 0; i < images.size(); i++) {
        const IndexedImage& image = images[i];
        if (!check_image(image, i, error)) {
            if (failed)
                *failed = i;
            return false;
        }
        if (file->size() > UINT32_MAX) {
            *error = "the form file would pass 4 GB";
            return false;
        }
        write_le32(file->data() + FORM_MAGIC_BYTES + 4 + 4 * i, uint32_t(file->size()));
        std::vector<uint8_t> bitmap = planar_bitmap(image);
        size_t at = file->size();
        file->resize(at + 4, 0);
        write_le32(file->data() + at, uint32_t(FORM_PALETTE_BYTES + bitmap.size()));
        for (int c = 0; c < 16; c++)
            for (int k = 0; k < 3; k++)
                file->push_back(form_level_to_6bit(image.palette[c][k]));
        pack_rle(bitmap, file);
    }
    return true;
}
