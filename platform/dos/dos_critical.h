// Critical errors and injected faults: how a host failure on a drive becomes DOS's
// interrupt 0x24 call, and the retry loop every drive operation runs in.
#pragma once
#include <cstdint>

#include "platform/common/dos_errors.h"
#include "platform/dos/machine_control.h"

// The critical-error code (0-12) for a failed attempt of an operation, or -1 when the
// failure is an ordinary one (not found, access denied, full disk, ...).
int dos_critical_code(int error, HostOperation operation);

// The DOS error number (2 file not found, 5 access denied, 83 fail on INT 24, ...) that
// a service returns for an attempt's outcome.
int dos_error_number(int error);

// The code of an injected fault for this operation on this drive (0 = A:), consuming
// one of its times, or -1 when none is pending.
int dos_take_fault(int drive, HostOperation operation);

// Calls the installed handler for a disk error on drive; true when it answered retry.
// With no handler installed the operation simply fails.
bool dos_ask_retry(int drive, uint8_t code);

// Back to the start state: no handler, no pending faults.
void dos_reset_critical();

// Runs attempt (returning 0, a host errno or one of the outcomes above) until it
// succeeds, fails in an ordinary way, or a critical error is not retried. Nothing is held
// across the handler's call, so the handler may use every service and may end the program.
template <class Attempt>
int dos_drive_call(int drive, HostOperation operation, Attempt attempt) {
    for (;;) {
        int code = dos_take_fault(drive, operation);
        if (code < 0) {
            int error = attempt();
            if (error == 0) return 0;
            code = dos_critical_code(error, operation);
            if (code < 0) return error;
        }
        if (!dos_ask_retry(drive, uint8_t(code))) return DOS_ERROR_FAILED;
    }
}
