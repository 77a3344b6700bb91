// A title that says which media are in the drives that hold several, and what the
// panel says.
#pragma once
#include <string>

// "PROGRAM", for each drive that holds several media the one in it, then the English of
// the panel's message: "install_vga - A: disk2.img (2 of 3) - Insert disk 3 in A: and ...",
// then, while a disk is asked for, how to give it: "Ctrl+F4: next disk" when the drive
// holds several, else a request for disks dropped on the window; after a finished
// installation, "installed: FOLDER".
std::string title_of_window(const char* program);
