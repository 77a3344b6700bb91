// Placing gathered sectors: the disk's geometry follows from the tracks (cylinders up to
// the last one that holds sectors, two heads when any track is on head 1) and from the
// sector numbers (the lowest on the disk is the first of every track, the highest the
// last). A sector recorded twice on a track (a copy the imaging program read again)
// counts once, a readable copy before an unreadable one.
#include "platform/media/floppy_tracks.h"

#include <algorithm>
#include <cstring>

namespace {

// The sector of that number on a track, a readable one first; nullptr for none.
const TrackSector* find_sector(const FloppyTrack& track, unsigned number) {
    const TrackSector* found = nullptr;
    for (const TrackSector& s : track.sectors)
        if (s.number == number && (found == nullptr || (found->error != 0 && s.error == 0))) found = &s;
    return found;
}

const FloppyTrack* find_track(const TrackSet& set, unsigned cylinder, unsigned head) {
    for (const FloppyTrack& t : set.tracks)
        if (t.cylinder == cylinder && t.head == head) return &t;
    return nullptr;
}

void add_bad(std::vector<FatBadSpan>* bad, uint64_t offset, uint64_t length, int error) {
    if (!bad->empty() && bad->back().offset + bad->back().length == offset && bad->back().error == error)
        bad->back().length += length;
    else
        bad->push_back({offset, length, error});
}

}  // namespace

std::string track_name(unsigned cylinder, unsigned head) {
    return "cylinder " + std::to_string(cylinder) + " head " + std::to_string(head) + ": ";
}

int track_cut_short(unsigned cylinder, unsigned head, std::string* reason) {
    *reason = track_name(cylinder, head) + "cut short";
    return 2;
}

int track_begin(TrackSet* set, unsigned cylinder, unsigned head, std::string* reason) {
    if (head >= FLOPPY_MAX_HEADS) {
        *reason = track_name(cylinder, head) + "more than " + std::to_string(FLOPPY_MAX_HEADS) + " heads";
        return 2;
    }
    if (cylinder >= FLOPPY_MAX_CYLINDERS) {
        *reason = track_name(cylinder, head) + "more than " + std::to_string(FLOPPY_MAX_CYLINDERS) + " cylinders";
        return 2;
    }
    if (find_track(*set, cylinder, head) != nullptr) {
        *reason = track_name(cylinder, head) + "the track is given twice";
        return 2;
    }
    set->tracks.push_back({cylinder, head, 0, 0, {}});
    return 0;
}

int track_add_sector(TrackSet* set, unsigned number, uint32_t size, int error, uint8_t** data,
                     std::string* reason) {
    FloppyTrack& track = set->tracks.back();
    std::string where = track_name(track.cylinder, track.head) + "sector " + std::to_string(number) + ": ";
    if (size < FLOPPY_MIN_SECTOR || size > FLOPPY_MAX_SECTOR) {
        *reason = where + "a sector of " + std::to_string(size) + " bytes, not 128-8192";
        return 2;
    }
    if (set->sector_size == 0) set->sector_size = size;
    if (size != set->sector_size) {
        *reason = where + std::to_string(size) + " bytes where the disk's sectors have " +
                  std::to_string(set->sector_size);
        return 2;
    }
    // A copy of a sector already recorded takes no room of the track's; each sector may be
    // recorded twice, so that copies cannot make a track's data grow without end.
    uint32_t room_taken = find_sector(track, number) != nullptr ? 0 : size;
    if (track.bytes + room_taken > FLOPPY_MAX_TRACK_BYTES || track.recorded + size > 2 * FLOPPY_MAX_TRACK_BYTES) {
        *reason = where + "more sectors than a track holds";
        return 2;
    }
    track.bytes += room_taken;
    track.recorded += size;
    track.sectors.push_back({uint8_t(number), error, set->data.size()});
    set->data.resize(set->data.size() + size);
    *data = set->data.data() + track.sectors.back().data;
    return 0;
}

int tracks_to_image(const TrackSet& set, SectorImage* image, std::string* reason) {
    *image = SectorImage();
    unsigned cylinders = 0, heads = 1, first = 255, last = 0;
    for (const FloppyTrack& t : set.tracks) {
        if (t.sectors.empty()) continue;  // an unformatted track
        cylinders = std::max(cylinders, t.cylinder + 1);
        heads = std::max(heads, t.head + 1);
        for (const TrackSector& s : t.sectors) {
            first = std::min<unsigned>(first, s.number);
            last = std::max<unsigned>(last, s.number);
        }
    }
    if (cylinders == 0) {
        *reason = "no sectors";
        return 2;
    }
    uint64_t track_bytes = uint64_t(last - first + 1) * set.sector_size;
    if (track_bytes > FLOPPY_MAX_TRACK_BYTES) {
        *reason = "sectors numbered " + std::to_string(first) + " to " + std::to_string(last) +
                  ": more than a track holds";
        return 2;
    }
    image->bytes.resize(size_t(track_bytes * cylinders * heads));
    uint8_t* out = image->bytes.data();
    for (unsigned c = 0; c < cylinders; c++)
        for (unsigned h = 0; h < heads; h++) {
            const FloppyTrack* track = find_track(set, c, h);
            for (unsigned n = first; n <= last; n++, out += set.sector_size) {
                const TrackSector* s = track ? find_sector(*track, n) : nullptr;
                if (s == nullptr) {
                    *reason = track_name(c, h) + "sector " + std::to_string(n) + " missing";
                    *image = SectorImage();
                    return 2;
                }
                std::memcpy(out, set.data.data() + s->data, set.sector_size);
                if (s->error != 0)
                    add_bad(&image->bad, uint64_t(out - image->bytes.data()), set.sector_size, s->error);
            }
        }
    return 0;
}
