// What the fuzz targets of the disk images share: an image read as a FAT volume, and
// one archival image reader on any bytes with what must hold of its answer. An image
// that is read is no bigger than a floppy, its bad spans lie inside it in order without
// overlapping, and as a FAT volume with those spans its root is listed and its first
// files read; a refusal says why and leaves no image behind.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/fat_volume.h"
#include "platform/media/floppy_tracks.h"

typedef int (*ArchivalReader)(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);

// Reads an image as the image medium reads it from memory: its root listed and its first
// files read, its bad spans failing where they are.
inline void read_as_volume(const FatImageBytes& bytes, const FatBadSpans& bad) {
    FatVolume volume;
    if (fat_open_bytes(&volume, "fuzz", bytes, bad) == 0) {
        FatEntry root;
        fat_lookup(volume, {}, &root);
        std::vector<FatEntry> files;
        fat_list(volume, root, [&](const FatEntry& entry) {
            files.push_back(entry);
            return files.size() >= 8;
        });
        uint8_t buffer[4096];
        uint32_t done = 0;
        for (const FatEntry& file : files) fat_read(volume, file, 0, sizeof buffer, buffer, &done);
    }
    fat_close(&volume);
}

inline void check_archival_reader(ArchivalReader read, const uint8_t* data, size_t size) {
    SectorImage image;
    std::string reason;
    if (read(std::vector<uint8_t>(data, data + size), &image, &reason) != 0) {
        if (reason.empty() || !image.bytes.empty() || !image.bad.empty()) std::abort();
        return;
    }
    if (image.bytes.empty() || image.bytes.size() > FLOPPY_MAX_IMAGE_BYTES) std::abort();
    uint64_t end = 0;
    for (const FatBadSpan& span : image.bad) {
        if (span.length == 0 || span.offset < end || span.offset + span.length > image.bytes.size()) std::abort();
        end = span.offset + span.length;
    }
    read_as_volume(std::make_shared<const std::vector<uint8_t>>(std::move(image.bytes)),
                   std::make_shared<const std::vector<FatBadSpan>>(std::move(image.bad)));
}
