// How well the installer's texts read on the artwork: each text drawn in its palette index
// over its own box of the screen, measured with WCAG's contrast ratio between the text's
// colour and the colours of the box's pixels.
#pragma once
#include <string>
#include <vector>

#include "tools/formtool/png_io.h"

// Under this ratio a text is hard to read (WCAG's least for large text).
constexpr double CONTRAST_LEAST = 3.0;

struct TextContrast {
    const char* text;   // "folder field", "cursor in the drive field", ...
    int index;          // the palette index it is drawn in
    double ratio;       // the contrast at least half the box's pixels give, 1 to 21
};

// The contrast of every text of the screen over image 0 (the artwork, drawn at the top
// left; the screen beyond it shows index 0). The palette is taken as the screen shows it.
std::vector<TextContrast> text_contrasts(const IndexedImage& artwork);

// "folder field: index 15 on its box, 1.1:1"
std::string contrast_line(const TextContrast& c);
