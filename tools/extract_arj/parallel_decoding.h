// Entries decoded side by side. ARJ entries are independent of one another, so while
// the main thread reads the headers in order, worker threads decode the entries' data
// into their files, each with the archive code's per-thread state, its own window and
// its own reader over the archive's files. The main thread takes the jobs back in the
// order it gave them, so that what it reports and renames comes in archive order.
#pragma once
#include <cstdint>
#include <string>

#include "archive/headers.h"
#include "tools/extract_arj/archive_parts.h"
#include "tools/extract_arj/safe_output.h"

struct DecodeJob {
    EntryHeader header;       // the entry's header as read
    std::string name;         // its name as stored
    std::string path;         // where it goes below the output folder
    uint32_t data_start = 0;  // its packed data in the stream
    PendingFile file;         // the temporary file the data is written into
    // The outcome, once a worker has decoded it:
    bool write_failed = false;
    const char* why = nullptr;  // the decoder's reason, nullptr when size and CRC-32 matched
    int64_t bytes = 0;          // written into file
    bool done = false;
};

// Starts threads decoders over stream, which must stay open and unchanged until
// stop_decoders; 0, or -1 when its parts cannot be read from other threads (files
// inside disk images) or threads is below 2.
int start_decoders(const ArchiveStream& stream, int threads);
bool decoders_running();
// Hands a job to the workers; the main thread takes it back with take_finished_job.
void decode_aside(DecodeJob* job);
// The oldest job given, once it is done (waiting for it when wait), or nullptr when no
// job is out or the oldest is not done and wait is false. The caller then owns it.
DecodeJob* take_finished_job(bool wait);
// Jobs given and not yet taken back.
size_t jobs_out();
// Whether a job out writes path itself or a path below it.
bool job_out_for(const std::string& path);
// Ends the workers; every job must have been taken back.
void stop_decoders();
