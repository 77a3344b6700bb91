// What a run of extract_arj ends with: the worst thing that happened wins. Status 2
// is every program's usage fault (STATUS_USAGE, command_options.h).
#pragma once

enum RunStatus {
    STATUS_DONE = 0,          // every entry given and verified
    STATUS_WARNING = 1,       // something left alone: a file not overwritten, an entry
                              // the options or the safety rules pass over, a NAME unmatched
    STATUS_DAMAGED = 3,       // an input damaged or unreadable: a CRC error, not an
                              // archive, a cut or substituted volume or disk
    STATUS_WRITE_FAILED = 4,  // something could not be written: disk full, permission
};
