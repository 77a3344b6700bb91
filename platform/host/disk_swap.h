// Changing disks from the host: the next medium in every drive that holds several, and a
// title that says which of them are in.
#pragma once
#include <string>

// Puts the next medium in each drive that holds several (after the last, the first
// again). The number of drives changed.
int swap_disks();
// "PROGRAM", and for each drive that holds several media the one in it:
// "install_vga - A: disk2.img (2 of 3)".
std::string title_with_disks(const char* program);
