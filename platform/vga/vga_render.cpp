// The picture as the display shows it: each pixel's four plane bits, at 80 bytes per row
// from offset 0, go through the attribute controller (Colour Plane Enable, the palette
// register, Colour Select) and the PEL mask to a DAC entry, whose 6-bit levels become
// 8-bit ones. The picture is black in text mode and while the attribute controller's
// palette address source bit is clear.
#include "platform/dos/machine_control.h"
#include "platform/vga/vga_adapter.h"
#include "platform/vga/vga_render.h"

#include <cstring>

namespace {

constexpr int WIDTH = 640;
constexpr int BYTES_PER_ROW = 80;

uint8_t level_8bit(uint8_t level) {
    level &= 0x3F;
    return uint8_t((level << 2) | (level >> 4));
}

void dac_rgb(uint8_t dac_index, uint8_t rgb[3]) {
    const uint8_t* entry = vga.dac[dac_index & vga.dac_pel_mask];
    for (int c = 0; c < 3; ++c) rgb[c] = level_8bit(entry[c]);
}

bool picture_shown() {
    return (vga.attr_index & ATTR_PALETTE_ADDRESS_SOURCE) && (vga.attr[ATTR_MODE_CONTROL] & 0x01);
}

// DAC index of a colour index in the 16-colour modes. Colour Select bits 2-3 give DAC
// index bits 6-7; bits 4-5 come from the palette register, or from Colour Select bits
// 0-1 when Mode Control bit 7 asks for it.
uint8_t dac_index_of(uint8_t colour) {
    uint8_t palette = vga.attr[colour & vga.attr[ATTR_COLOUR_PLANE_ENABLE] & 0x0F];
    uint8_t select = vga.attr[ATTR_COLOUR_SELECT];
    uint8_t index = palette & 0x3F;
    if (vga.attr[ATTR_MODE_CONTROL] & 0x80) index = uint8_t((palette & 0x0F) | ((select & 0x03) << 4));
    return uint8_t(index | ((select & 0x0C) << 4));
}

// RGB of the 16 colour indices as they are shown now.
void colour_table(uint8_t table[16][3]) {
    if (!picture_shown()) {
        std::memset(table, 0, 16 * 3);
        return;
    }
    for (int colour = 0; colour < 16; ++colour) dac_rgb(dac_index_of(uint8_t(colour)), table[colour]);
}

uint8_t pixel_index(uint32_t planes, int bit) {
    return uint8_t(((planes >> bit) & 1) | ((planes >> (bit + 7)) & 2) |
                   ((planes >> (bit + 14)) & 4) | ((planes >> (bit + 21)) & 8));
}

}  // namespace

int vga_visible_rows() { return vga.visible_rows; }

uint32_t vga_change_count() { return vga.change_count; }

void vga_render_rgb(uint8_t* rgb) {
    uint8_t table[16][3];
    colour_table(table);
    const uint32_t* planes = vga_memory_planes();
    uint32_t bytes = uint32_t(vga.visible_rows) * BYTES_PER_ROW;
    for (uint32_t offset = 0; offset < bytes; ++offset) {
        uint32_t word = planes[offset & 0xFFFF];
        for (int bit = 7; bit >= 0; --bit) {
            const uint8_t* colour = table[pixel_index(word, bit)];
            *rgb++ = colour[0];
            *rgb++ = colour[1];
            *rgb++ = colour[2];
        }
    }
}

void vga_border_rgb(uint8_t rgb[3]) { dac_rgb(vga.attr[ATTR_OVERSCAN], rgb); }

int host_visible_rows() { return vga.visible_rows; }

uint8_t host_pixel_index(int x, int y) {
    if (x < 0 || x >= WIDTH || y < 0) return 0;
    uint32_t offset = uint32_t(y) * BYTES_PER_ROW + uint32_t(x) / 8;
    if (offset > 0xFFFF) return 0;
    return pixel_index(vga_memory_planes()[offset], 7 - (x & 7));
}

void host_pixel_rgb(int x, int y, uint8_t rgb[3]) {
    if (!picture_shown()) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    dac_rgb(dac_index_of(host_pixel_index(x, y)), rgb);
}

void host_border_rgb(uint8_t rgb[3]) { vga_border_rgb(rgb); }
