#include "tools/extract_arj/parallel_decoding.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "archive/archive_input.h"
#include "archive/decoder_state.h"
#include "archive/entry_access.h"
#include "archive/extract.h"
#include "archive/output.h"

static std::vector<std::thread> workers;
static std::mutex lock;                   // guards the queues, done, may_write and stopping
static std::condition_variable work_given, work_done, turn_given;
static std::deque<DecodeJob*> waiting;    // given, not yet taken by a worker
static std::deque<DecodeJob*> out;        // given, not yet taken back, in order
static bool stopping;
static int idle;                           // workers waiting for a job
static size_t most_workers;                // the threads chosen
static const ArchiveStream* shared_stream;

// ---- A worker's own reader over the stream's files ----

static thread_local std::vector<int> part_files;  // one descriptor per part
static thread_local uint32_t read_at;             // next stream offset to read

static int32_t read_aside(uint8_t* destination, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        const ArchivePart* p = part_at(*shared_stream, read_at);
        if (!p) break;
        int fd = part_files[size_t(p - shared_stream->parts.data())];
        uint32_t within = read_at - uint32_t(p->start);
        uint32_t take = uint32_t(p->length) - within;
        if (take > n - done) take = n - done;
        ssize_t got = pread(fd, destination + done, take, off_t(p->offset) + within);
        if (got != ssize_t(take)) break;
        done += take;
        read_at += take;
    }
    return int32_t(done);
}

// ---- Decoding one job ----

static thread_local DecodeJob* current_job;

void write_held_bytes(DecodeJob* job) {
    size_t count = job->held.size();
    if (!job->write_failed && (std::fwrite(job->held.data(), 1, count, stdout) != count ||
                               std::fflush(stdout) != 0)) {
        job->write_failed = true;
        job->write_error = errno;
    }
    job->held.clear();
}

// Bytes for standard output wait in held until they would pass GATHER_BYTES; then the
// job waits for its turn and writes them.
static void hold_for_output(DecodeJob* job, const uint8_t* data, uint16_t count) {
    if (job->held.size() + count > GATHER_BYTES) {
        {
            std::unique_lock<std::mutex> turn(lock);
            turn_given.wait(turn, [job] { return job->may_write; });
        }
        write_held_bytes(job);
    }
    job->held.insert(job->held.end(), data, data + count);
}

// A damaged entry may decode past its size (the last match is copied whole); bytes
// past it are never given.
static void write_decoded(const uint8_t* data, uint16_t count) {
    DecodeJob* job = current_job;
    int64_t room = job->header.entry_size - job->bytes;
    if (room < count) count = room > 0 ? uint16_t(room) : 0;
    job->bytes += count;
    if (job->write_failed) return;
    if (job->output == JOB_TO_STANDARD_OUTPUT) return hold_for_output(job, data, count);
    if (job->output == JOB_TO_FILE && write_file(&job->file, data, count) != 0) {
        job->write_failed = true;
        job->write_error = job->file.error;
    }
}

// The job's packed data alone is the worker's archive stream; the decoder stands at
// its first byte with the entry's header, as the main thread would.
static void decode_job(DecodeJob* job) {
    current_job = job;
    if (job->output == JOB_TO_STANDARD_OUTPUT) {
        int64_t size = job->header.entry_size > 0 ? job->header.entry_size : 0;
        job->held.reserve(size < int64_t(GATHER_BYTES) ? size_t(size) : GATHER_BYTES);
    }
    decoder.entry_header = job->header;
    read_at = job->data_start;
    ArchiveSource source = {job->header.packed_size, read_aside, nullptr};
    start_archive_source(&source);
    job->why = decode_archive_entry(write_decoded);
}

static void work() {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[ARCHIVE_BUFFER_SIZE]);
    std::unique_ptr<uint8_t[]> own(new uint8_t[WINDOW_PARAGRAPHS * 16u]);
    decoder.archive_input.buffer = buffer.get();
    decoder.own_window = own.get();
    for (const ArchivePart& p : shared_stream->parts)
        part_files.push_back(open(p.path.c_str(), O_RDONLY | O_CLOEXEC));
    for (;;) {
        DecodeJob* job;
        {
            std::unique_lock<std::mutex> held(lock);
            idle++;
            work_given.wait(held, [] { return stopping || !waiting.empty(); });
            idle--;
            if (waiting.empty()) break;
            job = waiting.front();
            waiting.pop_front();
        }
        decode_job(job);
        {
            std::lock_guard<std::mutex> held(lock);
            job->done = true;
        }
        work_done.notify_all();
    }
    for (int fd : part_files)
        if (fd >= 0) close(fd);
    part_files.clear();
    decoder.archive_input.buffer = nullptr;
    decoder.own_window = nullptr;
}

// ---- The main thread's side ----

int start_decoders(const ArchiveStream& stream, int threads) {
    if (threads < 2) return -1;
    for (const ArchivePart& p : stream.parts)
        if (!p.host_file) return -1;
    shared_stream = &stream;
    stopping = false;
    idle = 0;
    most_workers = size_t(threads);
    return 0;
}

bool decoders_running() { return shared_stream != nullptr; }

// A worker is started when a job finds none idle, up to the threads chosen: an
// archive of a few entries starts few threads.
void decode_aside(DecodeJob* job) {
    bool start_one;
    {
        std::lock_guard<std::mutex> held(lock);
        waiting.push_back(job);
        out.push_back(job);
        start_one = idle == 0 && workers.size() < most_workers;
    }
    if (start_one) workers.emplace_back(work);
    else work_given.notify_one();
}

DecodeJob* take_finished_job(bool wait) {
    std::unique_lock<std::mutex> held(lock);
    if (out.empty()) return nullptr;
    if (!out.front()->may_write) {
        out.front()->may_write = true;
        turn_given.notify_all();
    }
    if (wait) work_done.wait(held, [] { return out.front()->done; });
    if (!out.front()->done) return nullptr;
    DecodeJob* job = out.front();
    out.pop_front();
    return job;
}

size_t jobs_out() {
    std::lock_guard<std::mutex> held(lock);
    return out.size();
}

bool job_out_for(const std::string& path) {
    std::lock_guard<std::mutex> held(lock);
    for (const DecodeJob* job : out)
        if (path == job->path || path.compare(0, job->path.size() + 1, job->path + "/") == 0)
            return true;
    return false;
}

void stop_decoders() {
    {
        std::lock_guard<std::mutex> held(lock);
        stopping = true;
    }
    work_given.notify_all();
    for (std::thread& t : workers) t.join();
    workers.clear();
    shared_stream = nullptr;
}
