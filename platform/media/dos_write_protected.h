// What a read-only medium (a disk image, a container's disk) answers to what would write
// it: the refusal of a write-protected floppy, given once DOS has found the write is
// needed. A directory missing on the way, or a name that cannot be created, are the
// ordinary errors they are on any disk, so the medium's own look-up decides first.
#pragma once
#include <cstdint>

#include "platform/media/dos_medium.h"

typedef int (*MediumLookUp)(int medium, const DosNames& names, MediumEntry* entry);

int write_protected_create(MediumLookUp look_up, int medium, const DosNames& names);
int write_protected_make_directory(MediumLookUp look_up, int medium, const DosNames& names);
int write_protected_remove(MediumLookUp look_up, int medium, const DosNames& names);
int write_protected_write(uint32_t* moved);
