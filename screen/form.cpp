// The installer's form loader: the file's layout and its rules are in form_format.h,
// shared with formtool; this reads through DOS and unpacks into a block of DOS memory.
#include "screen/form.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "screen/form_format.h"
#include "screen/form_rle.h"

namespace {

constexpr uint32_t INPUT_PIECE = 8192;

uint8_t input_piece[INPUT_PIECE];  // the one input buffer the packed data passes through

}  // namespace

int open_form(FormDirectory* directory, const char* name)
{
    uint16_t handle = dos_open_file(name);
    if (handle == 0)
        return 0;
    uint8_t magic[FORM_MAGIC_BYTES];
    if (dos_read_file(handle, magic, FORM_MAGIC_BYTES) != int32_t(FORM_MAGIC_BYTES)
        || !form_magic_matches(magic)) {
        dos_close_file(handle);
        return 0;
    }
    // A directory cut short by the file's end keeps what was read; the rest reads as
    // zeros, so the missing offsets say that no further image follows.
    uint8_t raw[FORM_DIRECTORY_BYTES] = {};
    dos_read_file(handle, raw, FORM_DIRECTORY_BYTES);
    form_read_directory(raw, &directory->image_count, directory->offsets);
    directory->handle = handle;
    return 1;
}

int load_form_image(FormDirectory* directory, int16_t index, uint8_t** block)
{
    // The directory has room for 256 offsets, whatever count a damaged file gives.
    if (directory->handle == 0 || index < 0 || index >= directory->image_count
        || index >= FORM_MAX_IMAGES)
        return 0;
    int32_t file_length = dos_set_position(directory->handle, 0, DOS_SEEK_END);
    if (file_length < 0)
        return 0;
    uint32_t offset = 0;
    int32_t packed_length = 0;
    if (form_image_place(directory->offsets, index, file_length, &offset, &packed_length))
        return 0;

    uint8_t size_bytes[4];
    if (dos_set_position(directory->handle, int32_t(offset), DOS_SEEK_START) != int32_t(offset)
        || dos_read_file(directory->handle, size_bytes, 4) != 4)
        return 0;
    int32_t memory_size = form_memory_size(size_bytes);
    uint16_t paragraphs = 0;
    if (form_block_paragraphs(memory_size, &paragraphs))
        return 0;
    uint32_t capacity = uint32_t(paragraphs) * 16;

    uint8_t* image = static_cast<uint8_t*>(dos_obtain_memory(paragraphs));
    if (image == nullptr)
        return 0;
    // What the packed data leaves unwritten (an image cut off inside a run) stays zero.
    memset(image, 0, capacity);
    uint8_t* bitmap = image + FORM_PALETTE_BYTES;
    uint32_t room = capacity - FORM_PALETTE_BYTES;
    if (dos_read_file(directory->handle, image, FORM_PALETTE_BYTES) != int32_t(FORM_PALETTE_BYTES)
        || !unpack_rle(directory->handle, packed_length, bitmap, room)
        || form_bitmap_refusal(bitmap, room)) {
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
