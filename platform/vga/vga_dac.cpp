// DAC: 256 colour entries of three 6-bit levels. Writes select an entry at 0x3C8 and
// then give red, green and blue at 0x3C9; the entry changes when its blue level arrives
// and the index moves on to the next entry. Reads work alike from the index set at 0x3C7.
// The PEL mask (0x3C6) is ANDed with every index the attribute controller sends.
#include "platform/vga/vga_adapter.h"

void vga_dac_write(uint16_t port, uint8_t value) {
    switch (port) {
    case DAC_PEL_MASK:
        vga.dac_pel_mask = value;
        ++vga.change_count;
        break;
    case DAC_READ_INDEX:
        vga.dac_read_index = value;
        vga.dac_read_step = 0;
        vga.dac_last_set = 3;
        break;
    case DAC_WRITE_INDEX:
        vga.dac_write_index = value;
        vga.dac_write_step = 0;
        vga.dac_last_set = 0;
        break;
    case DAC_DATA:  // red, green, blue of the write entry
        vga.dac_write_staged[vga.dac_write_step] = value & 0x3F;
        if (++vga.dac_write_step == 3) {
            uint8_t* entry = vga.dac[vga.dac_write_index];
            for (int c = 0; c < 3; ++c) entry[c] = vga.dac_write_staged[c];
            vga.dac_write_step = 0;
            ++vga.dac_write_index;  // wraps from 255 to 0
            ++vga.change_count;
        }
        break;
    default:
        break;
    }
}

uint8_t vga_dac_read(uint16_t port) {
    switch (port) {
    case DAC_PEL_MASK:
        return vga.dac_pel_mask;
    case DAC_READ_INDEX:  // read: the DAC state, 0 after a write index was set, 3 after a read index
        return vga.dac_last_set;
    case DAC_WRITE_INDEX:
        return vga.dac_write_index;
    case DAC_DATA: {  // red, green, blue of the read entry
        uint8_t level = vga.dac[vga.dac_read_index][vga.dac_read_step];
        if (++vga.dac_read_step == 3) {
            vga.dac_read_step = 0;
            ++vga.dac_read_index;
        }
        return level;
    }
    default:
        return 0xFF;
    }
}
