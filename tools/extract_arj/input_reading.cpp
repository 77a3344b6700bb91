#include "tools/extract_arj/input_reading.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "archive/archive_input.h"
#include "archive/decoder_state.h"
#include "archive/entry_access.h"
#include "archive/extract.h"
#include "archive/headers.h"
#include "tools/extract_arj/archive_check.h"
#include "tools/extract_arj/archive_parts.h"
#include "tools/extract_arj/entry_listing.h"
#include "tools/extract_arj/entry_selection.h"
#include "tools/extract_arj/parallel_decoding.h"
#include "tools/extract_arj/printable_text.h"
#include "tools/extract_arj/progress_line.h"
#include "tools/extract_arj/run_status.h"
#include "tools/extract_arj/safe_output.h"
#include "platform/common/command_line/command_options.h"
#include "platform/common/little_endian.h"

static ReadOptions options;
static int exit_status;  // of the input being read
static bool input_opened;

static void raise_status(int status) {
    if (status > exit_status) exit_status = status;
}

// ---- One line per entry ----

static void finish_jobs_out();

void print_entry(const char* name, uint16_t method, int32_t size, const char* outcome,
                 int status) {
    // Entries decoded aside before this one are told first.
    finish_jobs_out();
    raise_status(status);
    if (options.quiet && status == STATUS_DONE) return;
    progress_clear();
    // With -p standard output carries the entries' bytes alone; a problem goes where
    // errors are looked for, after the lines told before it.
    FILE* to = options.mode == READ_PIPE || status != STATUS_DONE ? stderr : stdout;
    if (to == stderr) std::fflush(stdout);
    std::fprintf(to, "%s  method %u  %ld bytes  %s\n", printable_text(name).c_str(),
                 unsigned(method), long(size), outcome);
    progress_entry_done(size);
}

static void print_entry_problem(const char* what, const char* reason, int status) {
    std::string outcome = std::string(what) + ": " + reason;
    const EntryHeader& e = decoder.entry_header;
    print_entry(entry_name_as_stored(), e.pack_method, e.entry_size, outcome.c_str(), status);
}

// A problem of the input itself, on standard error; the pass that only matches the
// names says nothing, the pass after it tells.
static void tell_input_problem(const std::string& text) {
    if (options.mode != READ_MATCH)
        std::fprintf(stderr, "extract_arj: %s\n", printable_text(text).c_str());
}

// ---- Extraction, test and -p ----
// All three decode each entry and join the parts of an entry split over volumes by
// the same rules; only where the bytes go differs: a file under the output folder,
// nowhere, standard output.

constexpr uint8_t CONTINUED_POSITION_OFFSET = 30;  // in the basic header of a continuation

static PendingFile pending;           // the file being written (extraction only)
static bool entry_open;               // an entry is under way, its next part awaited
static int64_t pending_bytes;         // bytes of it decoded so far, over all its volumes
static std::string pending_path;      // its path, to join a continuation to it
static bool write_failed;
static int write_error;               // the host's reason for it
static std::string passed_over_path;  // an entry passed over that goes on in the next volume

struct MadeFolder {
    std::vector<std::string> components;
    time_t modified;
};
static std::vector<MadeFolder> made_folders;  // given their times after their files

// The bytes of an entry as the decoder writes them. A damaged entry may decode past
// its size (the last match is copied whole); bytes past it are never written, so -p
// gives at most the entry's size.
static void write_pending(const uint8_t* data, uint16_t count) {
    if (write_failed) return;
    int64_t before = int64_t(decoder.output_size) - count;  // of this volume's piece
    int64_t room = decoder.entry_header.entry_size - before;
    if (room < count) count = room > 0 ? uint16_t(room) : 0;
    if (options.mode == READ_EXTRACT && write_file(&pending, data, count) != 0) {
        write_failed = true;
        write_error = pending.error;
    }
    if (options.mode == READ_PIPE && std::fwrite(data, 1, count, stdout) != count) {
        write_failed = true;
        write_error = errno;
    }
    pending_bytes += count;
    progress_bytes(count);
}

static void drop_file(PendingFile* file) {
    if (file->fd >= 0) abandon_file(file);
    if (file->folder >= 0) close(file->folder);
    *file = PendingFile();
}

static void drop_pending() {
    drop_file(&pending);
    pending_path.clear();
    entry_open = false;
}

// ---- Entries decoded aside (parallel_decoding.h) ----

constexpr size_t JOBS_PER_THREAD = 4;  // out at once: the workers never wait for work
// Each job out holds a part file listed for removal on a signal, and that list has a
// fixed number of slots: with many threads fewer jobs per thread are out.
constexpr size_t MOST_JOBS_OUT = 256;
static bool finishing_jobs;            // a job's own line is being told

static size_t jobs_out_at_most() {
    size_t jobs = JOBS_PER_THREAD * size_t(options.threads);
    return jobs < MOST_JOBS_OUT ? jobs : MOST_JOBS_OUT;
}

// A job taken back: its last bytes written (-p), its file renamed into place
// (extraction), and its line told, as file_entry does for an entry decoded in place.
static void finish_job(DecodeJob* job) {
    const EntryHeader& e = job->header;
    const char* why = job->why;
    if (job->output == JOB_TO_STANDARD_OUTPUT) write_held_bytes(job);
    std::string outcome = options.mode == READ_TEST ? "verified" : "extracted";
    int status = STATUS_DONE;
    if (job->why) {
        outcome = std::string("damaged: ") + why;
        status = STATUS_DAMAGED;
    } else if (job->write_failed) {
        outcome = std::string("not written: ") + host_error_text(job->write_error);
        status = STATUS_WRITE_FAILED;
    } else if (job->output == JOB_TO_FILE &&
               finish_file(&job->file, entry_time(e.modified_time, e.host_system),
                           options.overwrite, &why) != 0) {
        outcome = std::string("not written: ") + why;
        status = output_problem_status(why);
    }
    drop_file(&job->file);
    int32_t size = status != STATUS_DONE ? e.entry_size : int32_t(job->bytes);
    print_entry(job->name.c_str(), e.pack_method, size, outcome.c_str(), status);
    delete job;
}

// Takes jobs back in order while more than keep_out are out: those done, or with wait
// each in turn once done.
static void finish_jobs(bool wait, size_t keep_out) {
    if (finishing_jobs || !decoders_running()) return;
    finishing_jobs = true;
    while (jobs_out() > keep_out)
        if (DecodeJob* job = take_finished_job(wait)) finish_job(job);
        else break;
    finishing_jobs = false;
}

static void finish_jobs_out() { finish_jobs(true, 0); }

// An entry can be decoded aside when workers run and its data lies whole in this
// stream; an entry that goes on in the next volume, or has no data, stays in place.
// Without -T a stored entry stays in place too: it is a copy, done in less time than
// handing it over takes (the job, the worker's own reads, the wait for it in order),
// while a packed one, however small, spares the main thread its tables and decoding.
static bool can_decode_aside() {
    const EntryHeader& e = decoder.entry_header;
    bool worth_it = options.threads_chosen || e.pack_method != 0;
    return decoders_running() && worth_it && !(e.entry_flags & ENTRY_CONTINUES) && e.packed_size > 0 &&
           int64_t(archive_stream_offset()) + e.packed_size <= int64_t(archive_file_size());
}

// Gives the entry just read (its file begun in pending when extracting) to the workers.
static void decode_pending_aside(const std::string& path) {
    DecodeJob* job = new DecodeJob;
    job->header = decoder.entry_header;
    job->name = entry_name_as_stored();
    job->path = path;
    job->data_start = archive_stream_offset();
    job->output = options.mode == READ_EXTRACT ? JOB_TO_FILE
                  : options.mode == READ_PIPE  ? JOB_TO_STANDARD_OUTPUT
                                               : JOB_TO_NOWHERE;
    job->file = std::move(pending);
    pending = PendingFile();
    pending_path.clear();
    entry_open = false;
    skip_archive_entry();
    decode_aside(job);
    finish_jobs(false, 0);
    finish_jobs(true, jobs_out_at_most() - 1);
}

// A failure of the stream itself while an entry is handled is taken up between
// entries.
static const char* stream_failure;
static void skip_entry() {
    skip_archive_entry();
    const char* failure = take_extraction_failure();
    if (failure && !stream_failure) stream_failure = failure;
}

// The entry's decoded data into pending; a failure inside the decoder (a bad table,
// a truncated entry) is the entry's and the stream goes on at the next header.
static bool decode_into_pending(const char** why) {
    write_failed = false;
    write_error = 0;
    *why = decode_archive_entry(write_pending);
    if (*why) skip_entry();
    // -p's bytes leave the buffer with their entry, so that a full disk is the entry's.
    if (options.mode == READ_PIPE && !write_failed && std::fflush(stdout) != 0) {
        write_failed = true;
        write_error = errno;
    }
    return *why == nullptr;
}

static void folder_entry(const std::vector<std::string>& components) {
    if (options.mode != READ_EXTRACT) {
        skip_entry();
        if (options.mode == READ_TEST)
            print_entry(entry_name_as_stored(), decoder.entry_header.pack_method, 0, "folder",
                        STATUS_DONE);
        return;
    }
    if (options.junk) return;
    // A folder is made after the files decoded aside before it are in place.
    finish_jobs_out();
    const char* why = nullptr;
    int fd = open_folder(options.output_root, components, components.size(), &why);
    if (fd < 0) return print_entry_problem("not made", why, output_problem_status(why));
    close(fd);
    made_folders.push_back({components, entry_time(decoder.entry_header.modified_time,
                                                   decoder.entry_header.host_system)});
    print_entry(entry_name_as_stored(), decoder.entry_header.pack_method, 0, "folder", STATUS_DONE);
}

// A continuation in a later volume carries where its data goes in the file; it joins
// the entry left open by the previous volume when the two agree.
static bool joins_pending(const std::string& path) {
    uint32_t at = 0;
    const uint8_t* p = decoder.header_bytes + CONTINUED_POSITION_OFFSET;
    if (decoder.entry_header.fixed_size >= CONTINUED_POSITION_OFFSET + 4)
        at = read_le32(p);
    return entry_open && path == pending_path && int64_t(at) == pending_bytes;
}

// An entry that is not extracted: its continuations in the next volumes go unsaid.
static void pass_over(const std::string& path, const char* what, const char* why, int status) {
    if (decoder.entry_header.entry_flags & ENTRY_CONTINUES) passed_over_path = path;
    skip_entry();
    print_entry_problem(what, why, status);
}

// The temporary file of an extracted entry, beside its target; false when the entry
// is passed over (and told). A test and -p have no file.
static bool begin_target(const std::vector<std::string>& components, const std::string& path) {
    if (options.mode != READ_EXTRACT) return true;
    const char* why = nullptr;
    int folder = open_folder(options.output_root, components, components.size() - 1, &why);
    if (folder < 0) {
        pass_over(path, "passed over", why, output_problem_status(why));
        return false;
    }
    const std::string& name = components.back();
    if (!options.overwrite && name_taken(folder, name)) {
        close(folder);
        pass_over(path, "passed over", "exists, not overwritten", STATUS_WARNING);
        return false;
    }
    unsigned mode = file_mode(decoder.entry_header.host_system, decoder.entry_header.access_mode);
    if (begin_file(folder, name, mode, decoder.entry_header.entry_size, &pending, &why) != 0) {
        close(folder);
        pending = PendingFile();
        pass_over(path, "passed over", why, STATUS_WRITE_FAILED);
        return false;
    }
    return true;
}

static void file_entry(const std::vector<std::string>& components, const std::string& path) {
    const char* why = nullptr;
    bool continuation = decoder.entry_header.entry_flags & ENTRY_CONTINUED;
    if (continuation && !joins_pending(path)) {
        drop_pending();
        return pass_over(path, "passed over", "continued from a volume not read", STATUS_WARNING);
    }
    if (!continuation) {
        drop_pending();
        // An entry decoded aside for this path, or a folder of it, is written first.
        if (decoders_running() && job_out_for(path)) finish_jobs_out();
        if (!begin_target(components, path)) return;
        pending_path = path;
        pending_bytes = 0;
        entry_open = true;
        if (can_decode_aside()) return decode_pending_aside(path);
    }
    // -p's bytes of an entry decoded here follow those of the entries decoded aside.
    if (options.mode == READ_PIPE) finish_jobs_out();
    if (!decode_into_pending(&why) || write_failed) {
        drop_pending();
        if (decoder.entry_header.entry_flags & ENTRY_CONTINUES) passed_over_path = path;
        if (why) return print_entry_problem("damaged", why, STATUS_DAMAGED);
        return print_entry_problem("not written", host_error_text(write_error), STATUS_WRITE_FAILED);
    }
    if (decoder.entry_header.entry_flags & ENTRY_CONTINUES) return;  // the next volume goes on
    int64_t size = pending_bytes;
    int finished = 0;
    if (options.mode == READ_EXTRACT)
        finished = finish_file(&pending, entry_time(decoder.entry_header.modified_time,
                                                    decoder.entry_header.host_system),
                               options.overwrite, &why);
    drop_pending();
    if (finished != 0) return print_entry_problem("not written", why, output_problem_status(why));
    print_entry(entry_name_as_stored(), decoder.entry_header.pack_method, int32_t(size),
                options.mode == READ_TEST ? "verified" : "extracted", STATUS_DONE);
}

// The path of the entry just read: the stored one made safe, or as stored when it is
// unsafe (*unsafe says why); what names are matched against (before -j takes the
// folders off).
static std::string entry_path(std::vector<std::string>* components, const char** unsafe) {
    *unsafe = safe_path(entry_name_as_stored(), decoder.entry_header.host_system,
                        decoder.entry_header.entry_flags, components);
    return *unsafe ? entry_name_as_stored() : joined_path(*components);
}

// Lists, tests, pipes or extracts the entry just read when it is chosen; the stream then
// stands at the next header (or stream_failure says why it cannot).
static void handle_entry() {
    std::vector<std::string> components;
    const char* unsafe = nullptr;
    std::string path = entry_path(&components, &unsafe);
    if (!entry_chosen(path) || options.mode == READ_MATCH) return skip_entry();
    if (options.junk && options.mode == READ_EXTRACT && !unsafe) {
        components.erase(components.begin(), components.end() - 1);
        path = components.back();
    }
    if (options.mode == READ_LIST) {
        list_entry();
        return skip_entry();
    }
    // The rest of an entry passed over in an earlier volume was told with it.
    bool continuation = decoder.entry_header.entry_flags & ENTRY_CONTINUED;
    if (continuation && path == passed_over_path) return skip_entry();
    passed_over_path.clear();
    if (const char* refusal = tool_refusal())
        return pass_over(path, "passed over", refusal, STATUS_WARNING);
    // Only extraction puts the entry anywhere by its name.
    if (unsafe && options.mode == READ_EXTRACT)
        return pass_over(path, "unsafe, passed over", unsafe, STATUS_WARNING);
    if (decoder.entry_header.entry_kind == KIND_DIRECTORY) return folder_entry(components);
    file_entry(components, path);
}

// ---- Inputs ----

static bool volume_continues;  // the main header says another volume follows

// The progress line's totals, of the chosen entries: the stream's headers read through
// once, its data passed over. Only a run that shows progress pays for it.
static void start_progress(ArchiveStream* stream) {
    long entries = 0;
    int64_t bytes = 0;
    start_archive_source(stream_source(stream));
    open_archive_entries();
    while (next_archive_entry()) {
        std::vector<std::string> components;
        const char* unsafe = nullptr;
        if (!entry_chosen(entry_path(&components, &unsafe))) {
            skip_archive_entry();
            continue;
        }
        entries++;
        bytes += decoder.entry_header.entry_size > 0 ? decoder.entry_header.entry_size : 0;
        skip_archive_entry();
    }
    take_extraction_failure();
    progress_start(entries, bytes);
}

// Every entry of one stream; nullptr, or why the archive ended with failure.
static const char* read_stream_entries(ArchiveStream* stream, const std::string& name) {
    start_archive_source(stream_source(stream));
    open_archive_entries();
    if (const char* failure = take_extraction_failure()) return failure;
    volume_continues = decoder.entry_header.entry_flags & ENTRY_CONTINUES;
    if (options.mode == READ_LIST) list_start(name.c_str(), options.technical);
    stream_failure = nullptr;
    while (next_archive_entry()) {
        handle_entry();
        if (!stream_failure) stream_failure = take_extraction_failure();
        if (stream_failure) return stream_failure;
    }
    if (const char* failure = take_extraction_failure()) return failure;
    if (options.mode == READ_LIST) list_end();
    return nullptr;
}

// The stream's entries, decoded aside where workers run (a worker is started only by
// an entry given to it, can_decode_aside); every job is taken back before the
// stream's end or failure is told.
static const char* read_entries(ArchiveStream* stream, const std::string& name) {
    if (options.progress && options.mode != READ_LIST) start_progress(stream);
    if (options.mode == READ_EXTRACT || options.mode == READ_TEST || options.mode == READ_PIPE)
        start_decoders(*stream, options.threads);
    const char* failure = read_stream_entries(stream, name);
    finish_jobs_out();
    if (decoders_running()) stop_decoders();
    return failure;
}

static bool read_volume(ArchiveStream* stream, const std::string& name) {
    volume_continues = false;
    const char* failure = read_entries(stream, name);
    progress_stop();
    if (!failure) return true;
    tell_input_problem(name + ": damaged archive: " + failure);
    raise_status(STATUS_DAMAGED);
    return false;
}

int read_input(const std::vector<std::string>& input, const ReadOptions& given) {
    options = given;
    if (options.mode == READ_PIPE) options.quiet = true;
    exit_status = STATUS_DONE;
    input_opened = false;
    for (int index = 0;; index++) {
        std::string warning, error;
        std::vector<std::string> paths = input;
        if (index > 0) paths = {next_volume_path(input[0], index)};
        const std::string& path = paths[0];
        ArchiveStream stream;
        if (int opened = open_archive_stream(paths, &stream, &warning, &error)) {
            tell_input_problem(error + (index ? " (the next volume)" : ""));
            raise_status(opened == 2 ? STATUS_USAGE : STATUS_DAMAGED);
            break;
        }
        input_opened = true;
        if (!warning.empty()) {
            tell_input_problem(warning);
            raise_status(STATUS_DAMAGED);
        }
        bool whole = read_volume(&stream, path);
        close_archive_stream(&stream);
        if (!whole || !volume_continues) break;
    }
    if (entry_open) {
        tell_input_problem(pending_path + ": incomplete, its last volume is missing");
        raise_status(STATUS_DAMAGED);
    }
    drop_pending();
    passed_over_path.clear();
    if (options.mode == READ_LIST) list_grand_total();
    return exit_status;
}

bool input_was_opened() { return input_opened; }

void set_folder_times(int output_root) {
    for (const MadeFolder& f : made_folders) {
        const char* why = nullptr;
        int fd = open_folder(output_root, f.components, f.components.size(), &why);
        if (fd >= 0) set_folder_time(fd, f.modified);
        if (fd >= 0) close(fd);
    }
    made_folders.clear();
}
