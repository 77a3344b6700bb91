// A title that says which media are in the drives that hold several.
#pragma once
#include <string>

// "PROGRAM", and for each drive that holds several media the one in it:
// "install_vga - A: disk2.img (2 of 3)".
std::string title_with_disks(const char* program);
