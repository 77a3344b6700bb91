// libarchive, loaded into the process only when an input first needs it (a packed
// image, a container of disks): a run that reads neither, such as the extraction of a
// plain archive, loads neither the library nor what it brings (the compression
// libraries, libxml2 and ICU), and pays nothing for them at start.
#pragma once
#include <archive.h>
#include <archive_entry.h>

#include <string>

// The library's calls that the media use, by their names without "archive_".
struct LibarchiveCalls {
    decltype(&archive_read_new) read_new;
    decltype(&archive_read_free) read_free;
    decltype(&archive_read_support_filter_gzip) read_support_filter_gzip;
    decltype(&archive_read_support_filter_bzip2) read_support_filter_bzip2;
    decltype(&archive_read_support_filter_xz) read_support_filter_xz;
    decltype(&archive_read_support_format_raw) read_support_format_raw;
    decltype(&archive_read_support_format_zip) read_support_format_zip;
    decltype(&archive_read_support_format_7zip) read_support_format_7zip;
    decltype(&archive_read_support_format_tar) read_support_format_tar;
    decltype(&archive_read_support_format_rar) read_support_format_rar;
    decltype(&archive_read_support_format_rar5) read_support_format_rar5;
    decltype(&archive_read_open_memory) read_open_memory;
    decltype(&archive_read_open_fd) read_open_fd;
    decltype(&archive_read_open_filename) read_open_filename;
    decltype(&archive_read_next_header) read_next_header;
    decltype(&archive_read_data) read_data;
    decltype(&archive_error_string) error_string;
    decltype(&archive_format) format;
    decltype(&archive_filter_count) filter_count;
    decltype(&archive_entry_pathname) entry_pathname;
    decltype(&archive_entry_filetype) entry_filetype;
    decltype(&archive_entry_hardlink) entry_hardlink;
    decltype(&archive_entry_is_encrypted) entry_is_encrypted;
};

// The calls, the library loaded at the first one; nullptr when it cannot be loaded,
// with *reason set.
const LibarchiveCalls* libarchive_calls(std::string* reason);
