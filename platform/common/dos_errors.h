// The outcomes a medium and the DOS layer report besides host errno values: the drive
// errors and the critical errors (interrupt 0x24 codes), shared by the media, which
// give them, and the DOS services, which turn them into DOS error numbers.
#pragma once

// Outcomes of one attempt that are not host errno values.
enum {
    DOS_ERROR_INVALID_DRIVE = -3,   // the letter names no drive
    DOS_ERROR_FAILED = -4,          // a critical error the handler answered with ignore
    DOS_ERROR_CRITICAL = -100,      // down to -112: the critical error of code -100 - outcome
    DOS_ERROR_NOT_READY = DOS_ERROR_CRITICAL - 2,  // a missing or unreadable folder, an empty floppy
};

// Critical-error codes the layer gives itself (the others come from the media).
enum { CODE_WRITE_PROTECTED = 0, CODE_WRITE_FAULT = 10,
       CODE_READ_FAULT = 11, CODE_GENERAL_FAILURE = 12 };

// The outcome of a medium's failure that is a critical error of its own (0-12), such
// as "sector not found" (8) or "unknown media" (7) on a damaged disk.
constexpr int dos_critical_error(int code) { return DOS_ERROR_CRITICAL - code; }
