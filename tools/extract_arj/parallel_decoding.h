// Entries decoded side by side. ARJ entries are independent of one another, so while
// the main thread reads the headers in order, worker threads decode the entries' data
// into their files (or only check it, or send it to standard output), each with the
// archive code's per-thread state, its own window and its own reader over the
// archive's files. The main thread takes the jobs back in the order it gave them, so
// that what it reports and renames comes in archive order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/headers.h"
#include "tools/extract_arj/archive_parts.h"
#include "tools/extract_arj/safe_output.h"

// Where a job's decoded bytes go: at most the entry's size of them.
enum JobOutput { JOB_TO_FILE, JOB_TO_NOWHERE, JOB_TO_STANDARD_OUTPUT };

struct DecodeJob {
    EntryHeader header;       // the entry's header as read
    std::string name;         // its name as stored
    std::string path;         // where it goes below the output folder
    uint32_t data_start = 0;  // its packed data in the stream
    JobOutput output = JOB_TO_FILE;
    PendingFile file;         // JOB_TO_FILE: the temporary file the data is written into
    // JOB_TO_STANDARD_OUTPUT: bytes decoded and not yet written, at most GATHER_BYTES.
    // Standard output takes the entries' bytes in archive order, so a job holds them
    // until it is the oldest one out (may_write); then it writes them each time they
    // would pass GATHER_BYTES, and the main thread writes the last of them.
    std::vector<uint8_t> held;
    bool may_write = false;
    // The outcome, once a worker has decoded it:
    bool write_failed = false;
    int write_error = 0;        // the host's reason (errno) for it
    const char* why = nullptr;  // the decoder's reason, nullptr when size and CRC-32 matched
    int64_t bytes = 0;          // decoded, at most the entry's size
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
// The oldest job may write to standard output from here on: every job before it was
// taken back, its bytes and line told.
DecodeJob* take_finished_job(bool wait);
// Writes a job's held bytes to standard output and flushes it, so that a full disk is
// the entry's; a failure sets write_failed and write_error.
void write_held_bytes(DecodeJob* job);
// Jobs given and not yet taken back.
size_t jobs_out();
// Whether a job out writes path itself or a path below it.
bool job_out_for(const std::string& path);
// Ends the workers; every job must have been taken back.
void stop_decoders();
