// The form file: a 16-byte magic, a 1028-byte directory and the images one after the
// other, each a 4-byte memory size, a 48-byte palette and a run-length-packed PlanarBitmap.
#include "screen/form.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/little_endian.h"
#include "screen/draw.h"
#include "screen/form_rle.h"

namespace {

const char FORM_MAGIC[16] = "BriskLoomFRM1.0";  // with its terminating zero byte
constexpr uint32_t MAGIC_BYTES = 16;
constexpr int MAX_IMAGES = 256;
constexpr uint32_t DIRECTORY_BYTES = 1028;
constexpr uint32_t FIRST_IMAGE_OFFSET = MAGIC_BYTES + DIRECTORY_BYTES;
constexpr uint32_t PALETTE_BYTES = 48;
constexpr uint32_t IMAGE_HEADER_BYTES = 4 + PALETTE_BYTES;  // memory size, palette
constexpr uint32_t BITMAP_HEADER_BYTES = 4;                 // width, height
constexpr uint32_t MAX_PLANE_BYTES = 65535;
constexpr uint32_t INPUT_PIECE = 8192;

uint8_t input_piece[INPUT_PIECE];  // the one input buffer the packed data passes through

uint8_t ascii_lower(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') ? uint8_t(c + ('a' - 'A')) : c;
}

// Compares the 16 bytes as a zero-terminated text, ASCII letters without regard to case.
int magic_matches(const uint8_t* bytes)
{
    for (uint32_t i = 0; i < MAGIC_BYTES; i++) {
        if (ascii_lower(bytes[i]) != ascii_lower(uint8_t(FORM_MAGIC[i])))
            return 0;
    }
    return 1;
}

// The file position where image `index` ends: the next image's offset, or the end of
// the file for the last image and for image 255.
int64_t image_end(const FormDirectory* directory, int index, int32_t file_length)
{
    if (index < MAX_IMAGES - 1 && directory->offsets[index + 1] != 0)
        return directory->offsets[index + 1];
    return file_length;
}

// The bitmap's own width and height must describe planes that lie inside the block,
// so that drawing it never reads past the block's end.
int bitmap_fits(const uint8_t* bitmap, uint32_t capacity)
{
    uint32_t plane = uint32_t(bitmap_row_bytes(read_le16(bitmap))) * read_le16(bitmap + 2);
    return plane <= MAX_PLANE_BYTES && BITMAP_HEADER_BYTES + 4 * plane <= capacity;
}

}  // namespace

int open_form(FormDirectory* directory, const char* name)
{
    uint16_t handle = dos_open_file(name);
    if (handle == 0)
        return 0;
    uint8_t magic[MAGIC_BYTES];
    if (dos_read_file(handle, magic, MAGIC_BYTES) != int32_t(MAGIC_BYTES) || !magic_matches(magic)) {
        dos_close_file(handle);
        return 0;
    }
    // A directory cut short by the file's end keeps what was read; the rest reads as
    // zeros, so the missing offsets say that no further image follows.
    uint8_t raw[DIRECTORY_BYTES] = {};
    dos_read_file(handle, raw, DIRECTORY_BYTES);
    directory->image_count = int16_t(read_le16(raw));
    directory->handle = handle;
    for (int i = 0; i < MAX_IMAGES; i++)
        directory->offsets[i] = read_le32(raw + 4 + 4 * i);
    return 1;
}

int load_form_image(FormDirectory* directory, int16_t index, uint8_t** block)
{
    // The directory has room for 256 offsets, whatever count a damaged file gives.
    if (directory->handle == 0 || index < 0 || index >= directory->image_count
        || index >= MAX_IMAGES)
        return 0;
    int32_t file_length = dos_set_position(directory->handle, 0, DOS_SEEK_END);
    if (file_length < 0)
        return 0;
    // An image lies behind the directory and its end lies within the file; anything
    // else is a damaged directory, whose packed length would be negative or unreadable.
    uint32_t offset = directory->offsets[index];
    int64_t end = image_end(directory, index, file_length);
    if (offset < FIRST_IMAGE_OFFSET || end > file_length)
        return 0;
    int64_t packed_length = end - int64_t(offset) - IMAGE_HEADER_BYTES;
    if (packed_length < 0)
        return 0;

    uint8_t size_bytes[4];
    if (dos_set_position(directory->handle, int32_t(offset), DOS_SEEK_START) != int32_t(offset)
        || dos_read_file(directory->handle, size_bytes, 4) != 4)
        return 0;
    // The block of floor(U / 16) + 1 paragraphs must hold the palette and the bitmap's
    // header, and its paragraph count must fit the 16-bit request.
    int32_t memory_size = int32_t(read_le32(size_bytes));
    if (memory_size < int32_t(PALETTE_BYTES + BITMAP_HEADER_BYTES) || memory_size / 16 >= 0xFFFF)
        return 0;
    uint16_t paragraphs = uint16_t(memory_size / 16 + 1);
    uint32_t capacity = uint32_t(paragraphs) * 16;

    uint8_t* image = static_cast<uint8_t*>(dos_obtain_memory(paragraphs));
    if (image == nullptr)
        return 0;
    // What the packed data leaves unwritten (an image cut off inside a run) stays zero.
    memset(image, 0, capacity);
    uint8_t* bitmap = image + PALETTE_BYTES;
    if (dos_read_file(directory->handle, image, PALETTE_BYTES) != int32_t(PALETTE_BYTES)
        || !unpack_rle(directory->handle, int32_t(packed_length), bitmap, capacity - PALETTE_BYTES)
        || !bitmap_fits(bitmap, capacity - PALETTE_BYTES)) {
        dos_release_memory(image);
        return 0;
    }
    *block = image;
    return 1;
}

int unpack_rle(uint16_t handle, int32_t packed_length, uint8_t* out, uint32_t out_capacity)
{
    if (packed_length < 0)
        return 0;
    RleState state;
    rle_start(&state);
    uint32_t left = uint32_t(packed_length);
    while (left > 0) {
        uint32_t piece = left < INPUT_PIECE ? left : INPUT_PIECE;
        if (dos_read_file(handle, input_piece, piece) != int32_t(piece))
            return 0;
        if (!rle_decode_piece(&state, input_piece, piece, out, out_capacity))
            return 0;
        left -= piece;
    }
    // A run byte with no value after it ends the data; that run is not written.
    return 1;
}
