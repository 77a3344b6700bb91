// The 16 colours: attribute palette registers, the DAC, and fades between palettes.
#pragma once
#include <cstdint>

struct PaletteRGB {
    uint8_t level[48];   // 16 entries of red, green, blue, 0-63
};

void init_palette_registers();
void set_palette(uint8_t first, uint8_t count, const PaletteRGB* palette);
// from / to may be nullptr for all black.
void fade_palette(const PaletteRGB* from, const PaletteRGB* to, uint8_t steps);

// The pause between two steps of a fade: waits the given ticks on a tick timer. The
// timers belong to the input subsystem above the screen, so the driver hands the pause down
// before the first fade; without one, the steps follow one another at once.
using FadePause = void (*)(uint16_t ticks);
void set_fade_pause(FadePause pause);
