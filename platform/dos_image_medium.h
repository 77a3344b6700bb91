// The disk-image medium: a drive's files are those of a FAT12/FAT16 disk image, of a
// floppy device (a block device, read like an image) or of an image's bytes in memory
// (a converted or decompressed image, or one from inside a container). It is a write-protected disk:
// files are found, listed and read; anything that would write fails with the critical
// error "write protected", and the image or device is never written.
#pragma once
#include <string>

#include "platform/dos_medium.h"
#include "platform/fat_volume.h"

extern const MediumOps image_medium_ops;

// The medium of the image or device at host_path (an absolute path; device: a block
// device, whose disk may change); its id for image_medium_ops. A volume that cannot be read yet (a device with no disk, a damaged
// image) is added all the same: its operations fail with the disk's critical error and
// try to read it again.
int image_medium_add(const std::string& host_path, bool device);
// The medium of an image held in memory (name: what messages call it, e.g.
// "game.zip:disk2.img"); it is the same disk for the whole run.
int image_medium_add_bytes(const std::string& name, FatImageBytes bytes);
// Forgets every image medium (the drives' reset).
void image_medium_reset();
