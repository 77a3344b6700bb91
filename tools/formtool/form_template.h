// The artwork's guide: a 640 x 400 picture of where the installer draws over image 0.
#pragma once
#include "tools/formtool/png_io.h"

// The guide, drawn from the installer's screen layout.
void draw_template(IndexedImage* image);
