// Host paths as the disks of a drive: whether a drive can read one, and the disks a
// folder stands for (the folder itself when it holds a disk set's files, else the disk
// images in it). The start's default drive A:, its operands and the disks dropped on the
// window or put in by the key script are all found so.
#pragma once
#include <string>
#include <vector>

// Why a drive cannot read the medium at path (as the medium classifier reads it: "no such
// file or folder", "permission denied", "not a FAT12/FAT16 image: ..."), "" when it can.
std::string disk_problem(const std::string& path);

// The disks of a folder: its disk images in natural order of their names (every regular
// file read as a disk by its contents, whatever its name, and every file named *.img,
// *.ima or *.vfd, which disk_problem then judges) when it holds some and no Source.001;
// else the folder itself.
std::vector<std::string> disks_of_folder(const std::string& folder);
