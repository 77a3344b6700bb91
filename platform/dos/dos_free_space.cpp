// Free space. The medium's free bytes are reported in DOS's three 16-bit fields; the
// cluster count stops at 65,535, so a large disk shows a little under 2 GB and the
// installer's signed 32-bit product of the three never wraps.
#include "platform/dos/dos_free_space.h"

#include <cerrno>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/machine_control.h"

namespace {

const int64_t BYTES_PER_SECTOR = 512;
const int64_t MAX_SECTORS_PER_CLUSTER = 64;
const int64_t MAX_CLUSTERS = 65535;

struct DriveSpace {
    bool capped;          // writes may add at most cap bytes
    int64_t cap;
    int64_t added;        // bytes writes added since the cap was set (less what was freed)
    bool overridden;      // the report is fixed by host_set_free_space
    DosFreeSpace report;
};

DriveSpace space[DOS_DRIVE_COUNT];

// DOS's report for a disk of total bytes with free bytes left: clusters as small as
// the 16-bit cluster count allows, up to 64 sectors.
DosFreeSpace report_for(int64_t total, int64_t free_bytes) {
    int64_t sectors = 1;
    while (sectors < MAX_SECTORS_PER_CLUSTER && total / (BYTES_PER_SECTOR * sectors) > MAX_CLUSTERS)
        sectors *= 2;
    int64_t clusters = free_bytes / (BYTES_PER_SECTOR * sectors);
    if (clusters > MAX_CLUSTERS) clusters = MAX_CLUSTERS;
    if (clusters < 0) clusters = 0;
    return DosFreeSpace{uint16_t(clusters), uint16_t(BYTES_PER_SECTOR), uint16_t(sectors)};
}

int measure(int drive, DosFreeSpace* out) {
    Medium medium;
    int error = dos_drive_medium(drive, &medium);
    if (error != 0) return error;
    MediumSpace measured{};
    error = medium.ops->free_space(medium.id, &measured);
    if (error != 0) return error;
    const DriveSpace& entry = space[drive];
    // A disk with clusters of its own reports them as they are.
    if (!entry.capped && measured.sectors_per_cluster != 0) {
        uint32_t clusters = measured.free_clusters < MAX_CLUSTERS ? measured.free_clusters : uint32_t(MAX_CLUSTERS);
        *out = DosFreeSpace{uint16_t(clusters), uint16_t(measured.bytes_per_sector),
                            uint16_t(measured.sectors_per_cluster)};
        return 0;
    }
    int64_t total = measured.total_bytes, free_bytes = measured.free_bytes;
    if (entry.capped) {
        total = entry.cap;
        int64_t room = dos_capacity_room(drive);
        if (room < free_bytes) free_bytes = room;
    }
    *out = report_for(total, free_bytes);
    return 0;
}

}  // namespace

int64_t dos_capacity_room(int drive) {
    if (drive < 0 || !space[drive].capped) return INT64_MAX;
    int64_t room = space[drive].cap - space[drive].added;
    return room < 0 ? 0 : room;
}

void dos_capacity_note(int drive, int64_t change) {
    if (drive >= 0 && space[drive].capped) space[drive].added += change;
}

void dos_reset_free_space() {
    for (DriveSpace& entry : space) entry = DriveSpace{};
}

int dos_free_space(uint8_t drive_number, DosFreeSpace* out) {
    // Drive number 0 is the current drive, as in DOS.
    int drive = drive_number == 0 ? dos_current_drive_index() : drive_number - 1;
    if (drive >= DOS_DRIVE_COUNT) return -1;
    DosFreeSpace report{};
    int error = dos_drive_call(drive, HOST_OP_FREE_SPACE, [&] {
        if (space[drive].overridden) {
            // The fixed report still needs a readable medium in the drive.
            Medium medium;
            MediumEntry root;
            int failure = dos_drive_medium(drive, &medium);
            if (failure == 0) failure = medium.ops->look_up(medium.id, DosNames(), &root);
            if (failure != 0) return failure;
            report = space[drive].report;
            return 0;
        }
        return measure(drive, &report);
    });
    if (error != 0) return -1;
    *out = report;
    return 0;
}

void host_set_drive_capacity(char letter, int64_t bytes) {
    int drive = dos_drive_of_letter(letter);
    if (drive < 0) return;
    space[drive].capped = bytes >= 0;
    space[drive].cap = bytes < 0 ? 0 : bytes;
    space[drive].added = 0;
}

void host_set_free_space(char letter, uint16_t clusters, uint16_t bytes_per_sector,
                         uint16_t sectors_per_cluster) {
    int drive = dos_drive_of_letter(letter);
    if (drive < 0) return;
    space[drive].overridden = true;
    space[drive].report = DosFreeSpace{clusters, bytes_per_sector, sectors_per_cluster};
}
