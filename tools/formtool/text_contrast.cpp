#include "tools/formtool/text_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "screen/layout.h"

namespace {

// A field label is four two-byte characters, eight 8-pixel cells.
constexpr int LABEL_W = 64;

struct TextBox {
    const char* text;
    int index;
    int x, y, w, h;
};

const TextBox TEXT_BOXES[] = {
    {"help and message text", COLOUR_TEXT, PANEL_X, PANEL_Y, PANEL_W, PANEL_H},
    {"drive label", COLOUR_LABEL, FIELD_X, FIELD0_Y - FIELD_LABEL_RISE, LABEL_W, FIELD_STRIP_H},
    {"folder label", COLOUR_LABEL, FIELD_X, FIELD1_Y - FIELD_LABEL_RISE, LABEL_W, FIELD_STRIP_H},
    {"drive field", COLOUR_TEXT, FIELD_X, FIELD0_Y, FIELD_STRIP_W, FIELD_STRIP_H},
    {"folder field", COLOUR_TEXT, FIELD_X, FIELD1_Y, FIELD_STRIP_W, FIELD_STRIP_H},
    {"drive field being edited", COLOUR_EDIT, FIELD_X, FIELD0_Y, FIELD_STRIP_W, FIELD_STRIP_H},
    {"folder field being edited", COLOUR_EDIT, FIELD_X, FIELD1_Y, FIELD_STRIP_W, FIELD_STRIP_H},
    {"cursor in the drive field", COLOUR_CURSOR, FIELD_X, FIELD0_Y, FIELD_STRIP_W, FIELD_STRIP_H},
    {"cursor in the folder field", COLOUR_CURSOR, FIELD_X, FIELD1_Y, FIELD_STRIP_W, FIELD_STRIP_H},
    {"caption of bar 1", COLOUR_TEXT, BAR_X, BAR1_Y, BAR_W, BAR_H},
    {"caption of bar 2", COLOUR_TEXT, BAR_X, BAR2_Y, BAR_W, BAR_H},
};

// WCAG's relative luminance of an sRGB colour of 8-bit levels.
double luminance(const uint8_t* rgb) {
    double linear[3];
    for (int k = 0; k < 3; k++) {
        double c = rgb[k] / 255.0;
        linear[k] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

double contrast_ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

std::vector<TextContrast> text_contrasts(const IndexedImage& artwork) {
    double shown[16];
    for (int c = 0; c < 16; c++) shown[c] = luminance(artwork.palette[c]);
    std::vector<TextContrast> contrasts;
    for (const TextBox& box : TEXT_BOXES) {
        // How many of the box's pixels show each index.
        long count[16] = {};
        for (int y = box.y; y < box.y + box.h; y++)
            for (int x = box.x; x < box.x + box.w; x++) {
                bool inside = x < artwork.width && y < artwork.height;
                ++count[inside ? artwork.pixels[size_t(y) * size_t(artwork.width) + size_t(x)] & 15 : 0];
            }
        // The ratio that at least half of them reach: the lowest first, until half.
        std::vector<std::pair<double, long>> ratios;
        for (int c = 0; c < 16; c++)
            if (count[c]) ratios.push_back({contrast_ratio(shown[box.index], shown[c]), count[c]});
        std::sort(ratios.begin(), ratios.end());
        long half = long(box.w) * box.h / 2, seen = 0;
        double ratio = 21;
        for (const auto& r : ratios) {
            seen += r.second;
            if (seen > half) {
                ratio = r.first;
                break;
            }
        }
        contrasts.push_back({box.text, box.index, ratio});
    }
    return contrasts;
}

std::string contrast_line(const TextContrast& c) {
    char line[120];
    std::snprintf(line, sizeof line, "%s: index %d on its box, %.1f:1", c.text, c.index, c.ratio);
    return line;
}
