#include "archive/bit_reader.h"

#include "archive/archive_input.h"
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"

// The register holds the stream's latest count bits, the padding last among them: if
// fewer than the padding are left, the decoder has used bits the entry does not have.
// Checked when the register is topped up one byte at a time, the only way padding comes
// in, so the decoders' straight path pays nothing for it.
static void check_not_past_end(const BitReader& b) {
    if (decoder.padding_bits > b.count) fail_extraction("truncated entry");
}

// Claims the entry's packed bytes that lie in the current buffer load: they leave
// the stream (position and packed_size move past them) and belong to the reader.
static void claim_packed_bytes(BitReader& b) {
    ArchiveInput& in = decoder.archive_input;
    int32_t& left = decoder.entry_header.packed_size;
    uint32_t n = in.fill - in.position;
    if (left <= 0) n = 0;
    else if (uint32_t(left) < n) n = uint32_t(left);
    b.next = in.buffer + in.position;
    b.end = b.next + n;
    in.position += n;
    left -= int32_t(n);
}

void start_bit_reader() {
    BitReader& b = decoder.bit_reader;
    b.bits = 0;
    b.count = 0;
    decoder.padding_bits = 0;
    claim_packed_bytes(b);
    refill_bits(b);
}

void stop_bit_reader() {
    BitReader& b = decoder.bit_reader;
    check_not_past_end(b);
    // After a failure the claimed bytes stay taken, as far as the stream got.
    if (decoder.extract_failure) return;
    uint32_t unread = uint32_t(b.end - b.next);
    decoder.archive_input.position -= unread;
    decoder.entry_header.packed_size += int32_t(unread);
    b.next = b.end;
}

// The next byte of the stream: a claimed one, else the next packed byte through a
// new load of the archive buffer, else (the packed data is used up, or a load
// failed) a zero.
static uint8_t next_packed_byte(BitReader& b) {
    if (b.next == b.end) {
        if (decoder.entry_header.packed_size <= 0 || decoder.extract_failure) {
            decoder.padding_bits += 8;
            return 0;
        }
        uint8_t byte = uint8_t(read_archive_byte());
        if (decoder.extract_failure) return 0;
        decoder.entry_header.packed_size--;
        claim_packed_bytes(b);
        return byte;
    }
    return *b.next++;
}

BitReader refill_bits_slowly(BitReader b) {
    check_not_past_end(b);
    while (b.count <= 56) {
        b.bits |= uint64_t(next_packed_byte(b)) << (56 - b.count);
        b.count += 8;
    }
    return b;
}

void advance_bits(uint32_t n) {
    refill_bits(decoder.bit_reader);
    drop_bits(decoder.bit_reader, n);
}

uint16_t take_bits(uint32_t n) {
    refill_bits(decoder.bit_reader);
    return uint16_t(take_bits(decoder.bit_reader, n));
}

uint16_t bit_window() {
    refill_bits(decoder.bit_reader);
    return uint16_t(decoder.bit_reader.bits >> 48);
}
