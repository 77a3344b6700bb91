// The test of a set's archive with the installer's own extractor: every entry decoded
// and its CRC-32 compared, nothing written.
#pragma once
#include "tools/extract_arj/archive_parts.h"

// Tests the archive that the stream's parts make up; its parts are the set's disks,
// disk 1 first. Prints one line per entry, "NAME: ok" or what is wrong and on which
// disks its packed data lies, and where the archive itself fails. Returns the count
// of faults found.
int test_set_archive(ArchiveStream* disks);
