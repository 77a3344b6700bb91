// The disk-image medium: a drive's files are those of a FAT12/FAT16 disk image, of a
// floppy device (a block device, read like an image) or of an image's bytes in memory
// (a converted or decompressed image, or one from inside a container). It is a write-protected disk:
// files are found, listed and read; anything that would write fails with the critical
// error "write protected", and the image or device is never written.
#pragma once
#include <string>

#include "platform/media/dos_medium.h"
#include "platform/media/fat_volume.h"

extern const MediumOps image_medium_ops;

// The medium of the image or device at host_path (an absolute path; device: a block
// device, whose disk may change); its id for image_medium_ops. A volume that cannot be read yet (a device with no disk, a damaged
// image) is added all the same: its operations fail with the disk's critical error and
// try to read it again.
int image_medium_add(const std::string& host_path, bool device);
// The medium of an image held in memory (name: what messages call it, e.g.
// "game.zip:disk2.img"); it is the same disk for the whole run. Reads of the bad spans
// fail with their critical errors.
int image_medium_add_bytes(const std::string& name, FatImageBytes bytes, FatBadSpans bad = nullptr);
// Closes every handle on a block device, while the program waits for a key (a disk
// prompt): the kernel then sees the disk change and a loop device can be detached and
// attached again. A device is opened and read again when next used; files opened on it
// go on at their positions when the same disk is found there. only_unused: only the
// devices not read since the last call (a program that polls the keyboard between reads
// keeps its device; one that only polls lets it go at the second poll).
void image_medium_let_go_devices(bool only_unused);
// Forgets every image medium (the drives' reset).
void image_medium_reset();
