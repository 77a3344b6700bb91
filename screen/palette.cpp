// The 16 colours: each colour index goes through its attribute palette register to a
// DAC entry, whose levels are what is shown. Fades step the DAC between two palettes.
#include "screen/palette.h"
#include "screen/adapter_registers.h"
#include "platform/vga/vga.h"

namespace {

// Palette register i holds i, so colour index i shows DAC entry i.
const uint8_t palette_map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

constexpr uint8_t BORDER_DAC_ENTRY = 16;
constexpr uint8_t MAX_LEVEL = 63;                 // the DAC's levels are 6 bits
constexpr uint8_t MAX_FADE_STEPS = 127;           // the step count is a signed byte
constexpr uint8_t FADE_PAUSE_TICKS = 2;

uint8_t palette_ready = 0;   // set once the palette registers and the border are set
FadePause fade_pause = nullptr;

// A level above 63 would lose its high bits in the DAC and show as a dark colour;
// it is shown at full strength instead.
uint8_t dac_level(uint8_t level) { return level > MAX_LEVEL ? MAX_LEVEL : level; }

void write_attribute(uint8_t index, uint8_t value) {
    port_read_byte(INPUT_STATUS_1);            // the next write to 0x3C0 is an index
    port_write_byte(ATTR_INDEX_DATA, index);   // bit 0x20 clear: display blanked meanwhile
    port_write_byte(ATTR_INDEX_DATA, value);
}

}  // namespace

void set_fade_pause(FadePause pause) { fade_pause = pause; }

void init_palette_registers() {
    for (uint8_t i = 0; i < 16; ++i) write_attribute(i, palette_map[i]);
    write_attribute(ATTR_OVERSCAN, BORDER_DAC_ENTRY);
    port_write_byte(ATTR_INDEX_DATA, ATTR_PALETTE_ADDRESS_SOURCE);   // the display uses the palette again
    port_write_byte(DAC_WRITE_INDEX, BORDER_DAC_ENTRY);
    for (int c = 0; c < 3; ++c) port_write_byte(DAC_DATA, 0);
    palette_ready = 1;
}

void set_palette(uint8_t first, uint8_t count, const PaletteRGB* palette) {
    if (palette_ready == 0) init_palette_registers();
    // Only the 16 colour indices exist; a range reaching past them is cut at 15.
    unsigned end = unsigned(first) + count;
    if (end > 16) end = 16;
    for (unsigned i = first; i < end; ++i) {
        port_write_byte(DAC_WRITE_INDEX, palette_map[i]);
        for (int c = 0; c < 3; ++c) port_write_byte(DAC_DATA, dac_level(palette->level[3 * i + c]));
    }
}

void fade_palette(const PaletteRGB* from, const PaletteRGB* to, uint8_t steps) {
    // Step counts outside 1-127 are brought inside it: 0 shows the end palette at once,
    // more than 127 fades in 127 steps.
    if (steps == 0) steps = 1;
    if (steps > MAX_FADE_STEPS) steps = MAX_FADE_STEPS;

    uint8_t start[48];
    int8_t difference[48];
    for (int i = 0; i < 48; ++i) {
        uint8_t a = from ? dac_level(from->level[i]) : 0;
        uint8_t b = to ? dac_level(to->level[i]) : 0;
        start[i] = a;
        difference[i] = int8_t(b - a);
    }

    PaletteRGB current;
    for (int k = 1; k <= steps; ++k) {
        for (int i = 0; i < 48; ++i) {
            // C++ division truncates toward zero, so a darkening fade stays at or above
            // the straight line and a brightening one at or below it.
            int16_t product = int16_t(difference[i] * k);
            current.level[i] = uint8_t(start[i] + product / steps);
        }
        set_palette(0, 16, &current);
        if (k == steps) return;   // the last step wrote exactly the end palette
        if (fade_pause) fade_pause(FADE_PAUSE_TICKS);
    }
}
