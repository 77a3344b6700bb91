// How files of disks are named on the host: image files (raw images and the archival
// formats, compressed or not) and containers of disks. What a file is comes from its
// content; the names only choose which files of a folder (or members of a container)
// are meant as disks, so that one that does not read is an error and not a stray file.
#pragma once
#include <string>

// "disk1.img", "game.imd", "disk2.td0.gz", ... in any letter case; path may have folders.
bool has_image_name(const std::string& path);
// "game.zip", "set.7z", "disks.tar.gz", "game.rar", ... in any letter case.
bool has_container_name(const std::string& path);
