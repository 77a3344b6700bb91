#include "platform/media/libarchive_calls.h"

#include <dlfcn.h>

// The shared object by its soname, that of libarchive 3; the plain name is the
// development link, for a system that has only that.
static const char* const LIBRARY_NAMES[] = {"libarchive.so.13", "libarchive.so"};

// One call by its name into *slot; false when the library lacks it.
template <typename Call>
static bool take(void* library, const char* name, Call* slot) {
    *slot = reinterpret_cast<Call>(dlsym(library, name));
    return *slot != nullptr;
}

static bool take_all(void* l, LibarchiveCalls* c) {
    return take(l, "archive_read_new", &c->read_new) &&
           take(l, "archive_read_free", &c->read_free) &&
           take(l, "archive_read_support_filter_gzip", &c->read_support_filter_gzip) &&
           take(l, "archive_read_support_filter_bzip2", &c->read_support_filter_bzip2) &&
           take(l, "archive_read_support_filter_xz", &c->read_support_filter_xz) &&
           take(l, "archive_read_support_format_raw", &c->read_support_format_raw) &&
           take(l, "archive_read_support_format_zip", &c->read_support_format_zip) &&
           take(l, "archive_read_support_format_7zip", &c->read_support_format_7zip) &&
           take(l, "archive_read_support_format_tar", &c->read_support_format_tar) &&
           take(l, "archive_read_support_format_rar", &c->read_support_format_rar) &&
           take(l, "archive_read_support_format_rar5", &c->read_support_format_rar5) &&
           take(l, "archive_read_open_memory", &c->read_open_memory) &&
           take(l, "archive_read_open_fd", &c->read_open_fd) &&
           take(l, "archive_read_open_filename", &c->read_open_filename) &&
           take(l, "archive_read_next_header", &c->read_next_header) &&
           take(l, "archive_read_data", &c->read_data) &&
           take(l, "archive_error_string", &c->error_string) &&
           take(l, "archive_format", &c->format) &&
           take(l, "archive_filter_count", &c->filter_count) &&
           take(l, "archive_entry_pathname", &c->entry_pathname) &&
           take(l, "archive_entry_filetype", &c->entry_filetype) &&
           take(l, "archive_entry_hardlink", &c->entry_hardlink) &&
           take(l, "archive_entry_is_encrypted", &c->entry_is_encrypted);
}

static LibarchiveCalls calls;
static std::string load_failure;

// Loads the library once; the calls stay for the rest of the run.
static const LibarchiveCalls* load() {
    void* library = nullptr;
    for (const char* name : LIBRARY_NAMES)
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!library) {
        const char* why = dlerror();
        load_failure = std::string("libarchive cannot be loaded") + (why ? std::string(": ") + why : "");
        return nullptr;
    }
    if (!take_all(library, &calls)) {
        load_failure = "libarchive lacks a call the media use";
        dlclose(library);
        return nullptr;
    }
    return &calls;
}

const LibarchiveCalls* libarchive_calls(std::string* reason) {
    static const LibarchiveCalls* loaded = load();
    if (!loaded) *reason = load_failure;
    return loaded;
}
