// Running the real installer programs headless, and the in-process drawing of what their
// screen must show, for the end-to-end tests.
#pragma once
#include "driver/screen_capture.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "platform/common/little_endian.h"
#include "screen/display.h"
#include "screen/draw.h"
#include "screen/form.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using InstallerRun = HeadlessRun;

// Runs install_<build> headless with the key script, drive A: and C: mapped to the given
// folders. A: is the start drive, where the program looks for its form file.
inline InstallerRun run_installer(const std::string& build, const std::string& keys,
                                  const std::string& drive_a, const std::string& drive_c,
                                  const std::string& program = "") {
    std::string binary = program.empty() ? bin_path("install_" + build) : program;
    return run_headless(binary, keys, {"--drive", "A=" + drive_a, "--drive", "C=" + drive_c});
}

inline bool ended_in_text_mode(const InstallerRun& run) {
    return run.output.find("headless: exit code 0, video mode 0x03") != std::string::npos;
}

inline bool load_shot(const InstallerRun& run, const std::string& name, Image* image) {
    return load_png(run.shot_dir + "/" + name + ".png", image);
}

// The form's image 0 as the loader gives it: its palette and its bitmap.
struct FormImage {
    PaletteRGB palette{};
    std::vector<uint8_t> bitmap;  // a PlanarBitmap
    int width = 0, height = 0;
    uint8_t index(int x, int y) const {
        int row_bytes = bitmap_row_bytes(uint16_t(width));
        size_t plane_bytes = size_t(row_bytes) * size_t(height);
        size_t at = 4 + size_t(y) * size_t(row_bytes) + size_t(x / 8);
        uint8_t value = 0;
        for (int p = 0; p < 4; ++p)
            if (bitmap[at + size_t(p) * plane_bytes] & (0x80 >> (x % 8))) value |= uint8_t(1 << p);
        return value;
    }
};

// Loads image 0 of the form file at host_path through a drive of the in-process machine.
inline bool load_form_image_0(const std::string& host_path, FormImage* out) {
    std::string dir = make_temp_dir("form_copy");
    if (!write_file(dir + "/FORM.FRM", read_file(host_path))) return false;
    if (host_map_drive('F', dir.c_str()) != 0) return false;
    FormDirectory directory{};
    uint8_t* block = nullptr;
    if (!open_form(&directory, "F:FORM.FRM") || !load_form_image(&directory, 0, &block)) return false;
    std::memcpy(out->palette.level, block, 48);
    out->width = read_le16(block + 48);
    out->height = read_le16(block + 50);
    size_t size = 4 + 4 * size_t(bitmap_row_bytes(uint16_t(out->width))) * size_t(out->height);
    out->bitmap.assign(block + 48, block + 48 + size);
    dos_release_memory(block);
    dos_close_file(directory.handle);
    return true;
}

// A text the expected screen carries, in its colour.
struct ScreenText {
    int x, y;
    uint8_t colour;
    std::string text;
};

// The help lines and labels of the main screen.
inline std::vector<ScreenText> help_texts() {
    return {
        {200, 180, 15, "<\x18\x19\x1A\x1B> \xB2\xBE\xB0\xCA\xB4\xE5\xBC\xD0"},         // > 移動游標
        {200, 200, 15, "<F1> \xB6\x7D\xA9\x6C\xA6\x77\xB8\xCB"},                        // 開始安裝
        {200, 220, 15, "<F3> \xB5\xB2\xA7\xF4\xA6\x77\xB8\xCB\xB5\x7B\xA6\xA1"},        // 結束安裝程式
        {208, 265, 14, "\xA5\xC0\xA4\xF9\xBA\xCF\xBA\xD0"},                             // 母片磁碟
        {208, 305, 14, "\xA6\x77\xB8\xCB\xB8\xF4\xAE\x7C"},                             // 安裝路徑
    };
}

// Draws the expected screen in the in-process machine: the artwork (or black), then the
// texts over it, and shows it in the form's colours. Gives the colour index of every
// visible pixel that a text sets, so tests can tell text pixels from artwork.
inline void draw_expected_screen(const FormImage* form, const std::vector<ScreenText>& texts) {
    host_start_headless();
    set_display_mode();
    if (form) {
        put_bitmap(0, 0, form->bitmap.data());
        set_palette(0, 16, &form->palette);
    }
    for (const ScreenText& t : texts)
        draw_text(uint16_t(t.x), uint16_t(t.y), t.colour, t.text.c_str());
}

struct Rect { int x, y, w, h; };

// Pixels of the shot that differ from the in-process screen, counted over rows 0 to rows-1
// and outside `skip` (a cell whose blink phase a test does not pin down).
inline int count_differences(const Image& shot, int rows, std::string* first, Rect skip = {0, 0, 0, 0}) {
    int differences = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 640; ++x) {
            if (x >= skip.x && x < skip.x + skip.w && y >= skip.y && y < skip.y + skip.h) continue;
            uint8_t rgb[3];
            host_pixel_rgb(x, y, rgb);
            const uint8_t* got = shot.pixel(x, y);
            if (std::memcmp(rgb, got, 3) != 0) {
                if (differences++ == 0 && first)
                    *first = "(" + std::to_string(x) + "," + std::to_string(y) + ") index " +
                             std::to_string(host_pixel_index(x, y));
            }
        }
    return differences;
}
