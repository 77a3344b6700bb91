// How disk image files are named on the host (raw images and the archival formats,
// compressed or not). What a file is comes from its content; the names only say which
// files of a folder (or members of a container) are meant as disks, so that one that
// does not read is an error and not a stray file.
#pragma once
#include <string>

// "disk1.img", "game.imd", "disk2.td0.gz", ... in any letter case; path may have folders.
bool has_image_name(const std::string& path);
