#include "screen/form_format.h"

#include "platform/dos/dos.h"
#include "platform/common/little_endian.h"

const char FORM_MAGIC[FORM_MAGIC_BYTES] = "BriskLoomFRM1.0";

int form_magic_matches(const uint8_t* bytes)
{
    for (uint32_t i = 0; i < FORM_MAGIC_BYTES; i++) {
        if (dos_upper_case(char(bytes[i])) != dos_upper_case(FORM_MAGIC[i]))
            return 0;
    }
    return 1;
}

void form_read_directory(const uint8_t* raw, int16_t* image_count, uint32_t* offsets)
{
    *image_count = int16_t(read_le16(raw));
    for (int i = 0; i < FORM_MAX_IMAGES; i++)
        offsets[i] = read_le32(raw + 4 + 4 * i);
}

const char* form_image_place(const uint32_t* offsets, int index, int64_t file_length,
                             uint32_t* offset, int32_t* packed_length)
{
    *offset = offsets[index];
    int64_t end = file_length;
    if (index < FORM_MAX_IMAGES - 1 && offsets[index + 1] != 0)
        end = offsets[index + 1];
    // An image lies behind the directory and ends within the file; anything else is a
    // damaged directory, whose packed length would be negative or unreadable.
    if (*offset < FORM_HEADER_BYTES)
        return "its offset lies inside the header";
    if (end > file_length || int64_t(*offset) > file_length)
        return "it runs past the end of the file";
    if (end < int64_t(*offset) + FORM_IMAGE_HEADER_BYTES)
        return "negative packed length: offsets out of order or an image shorter than 52 bytes";
    if (end - *offset - FORM_IMAGE_HEADER_BYTES > INT32_MAX)
        return "its packed length passes 2 GB";
    *packed_length = int32_t(end - *offset - FORM_IMAGE_HEADER_BYTES);
    return 0;
}

const char* form_block_paragraphs(int32_t memory_size, uint16_t* paragraphs)
{
    if (memory_size < int32_t(FORM_PALETTE_BYTES + FORM_BITMAP_HEADER_BYTES))
        return "its memory size cannot hold a palette and a bitmap";
    if (memory_size / 16 >= 0xFFFF)
        return "its memory size needs more than 65,535 paragraphs";
    *paragraphs = uint16_t(memory_size / 16 + 1);
    return 0;
}

int32_t form_memory_size(const uint8_t* image)
{
    return int32_t(read_le32(image));
}

const char* form_bitmap_refusal(const uint8_t* bitmap, uint32_t room)
{
    uint32_t plane = uint32_t(bitmap_row_bytes(read_le16(bitmap))) * read_le16(bitmap + 2);
    if (plane > FORM_MAX_PLANE_BYTES)
        return "its bitmap needs planes of 65,536 bytes or more";
    if (FORM_BITMAP_HEADER_BYTES + 4 * plane > room)
        return "its bitmap is larger than the block its memory size gives";
    return 0;
}

uint8_t form_level_to_8bit(uint8_t level)
{
    if (level > FORM_MAX_LEVEL)
        level = FORM_MAX_LEVEL;
    return uint8_t((level << 2) | (level >> 4));
}

uint8_t form_level_to_6bit(uint8_t level)
{
    return uint8_t((level * FORM_MAX_LEVEL + 127) / 255);
}
