// How much of a set its floppies hold, by the rules mkdisks splits an archive with, for
// setkit, which checks a set against them before it packs anything. A disk of
// disk_clusters clusters of unit bytes holds Source.NNN, its 16-byte label and its share
// of the archive; disk 1 also the form file, in clusters of its own.
#pragma once
#include <cstdint>

// The most bytes a form file may take on disk 1: all its clusters but one, the least
// that Source.001 takes.
uint64_t form_room(uint64_t disk_clusters, uint64_t unit);

// The archive bytes that a set of the most disks a set may have holds, with a form file
// of form_size bytes (no more than form_room) on disk 1.
uint64_t set_room(uint64_t disk_clusters, uint64_t unit, uint64_t form_size);
