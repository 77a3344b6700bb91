// Critical errors. DOS asks the program's handler before it fails a disk operation at
// the device level; here the host's failures are sorted the same way: a missing drive
// folder is "not ready", a read-only file system "write-protected", an I/O error a read
// or write fault. Tests make the same happen on purpose with injected faults.
#include "platform/dos/dos_critical.h"

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"

namespace {

struct Fault {
    int drive;               // 0 = A:
    HostOperation operation; // HOST_OP_ANY matches every operation
    int times;               // failures still to come
    uint8_t code;            // critical-error code given to the handler
};

const int MAX_FAULTS = 32;
Fault faults[MAX_FAULTS];
int fault_count = 0;
CriticalErrorHandler handler = nullptr;
int asking_drive = -1;  // the drive of the error the handler is answering

bool changes_disk(HostOperation operation) {
    return operation == HOST_OP_CREATE || operation == HOST_OP_WRITE ||
           operation == HOST_OP_MKDIR || operation == HOST_OP_DELETE;
}

bool is_medium_critical(int error) {
    return error <= DOS_ERROR_CRITICAL && error >= dos_critical_error(CODE_GENERAL_FAILURE);
}

}  // namespace

int dos_critical_code(int error, HostOperation operation) {
    if (is_medium_critical(error)) return DOS_ERROR_CRITICAL - error;
    switch (error) {
    case EROFS: return CODE_WRITE_PROTECTED;
    case EIO: return changes_disk(operation) ? CODE_WRITE_FAULT : CODE_READ_FAULT;
    case ENXIO: case ENODEV: case ENOMEDIUM: case EMEDIUMTYPE: case ESTALE:
    case ENOTCONN: case ETIMEDOUT: case EHOSTDOWN: case ENOLINK: case EREMOTEIO:
        return CODE_GENERAL_FAILURE;
    default: return -1;
    }
}

int dos_error_number(int error) {
    switch (error) {
    case 0: return 0;
    case ENOENT: return 2;                                   // file not found
    case ENOTDIR: case ENAMETOOLONG: return 3;               // path not found
    case EMFILE: case ENFILE: return 4;                      // too many open files
    case DOS_ERROR_INVALID_DRIVE: return 15;                 // invalid drive
    case DOS_ERROR_FAILED: return 83;                        // fail on INT 24
    default: return is_medium_critical(error) ? 83 : 5;      // access denied
    }
}

int dos_take_fault(int drive, HostOperation operation) {
    for (int i = 0; i < fault_count; i++) {
        Fault& fault = faults[i];
        if (fault.drive != drive) continue;
        if (fault.operation != HOST_OP_ANY && fault.operation != operation) continue;
        int code = fault.code;
        if (--fault.times == 0) {
            for (int j = i + 1; j < fault_count; j++) faults[j - 1] = faults[j];
            fault_count--;
        }
        return code;
    }
    return -1;
}

bool dos_ask_retry(int drive, uint8_t code) {
    // Read the handler before the call: the handler may reset the machine itself.
    CriticalErrorHandler current = handler;
    if (current == nullptr) return false;
    asking_drive = drive;
    bool retry = current(0, code) == 1;
    asking_drive = -1;
    return retry;
}

int dos_critical_drive() { return asking_drive; }

void dos_reset_critical() {
    handler = nullptr;
    asking_drive = -1;
    fault_count = 0;
}

void dos_set_critical_error_handler(CriticalErrorHandler new_handler) { handler = new_handler; }

void host_inject_fault(char letter, HostOperation operation, int times, uint8_t code) {
    int drive = dos_drive_of_letter(letter);
    if (drive < 0 || times <= 0 || fault_count == MAX_FAULTS) return;
    faults[fault_count++] = Fault{drive, operation, times, code};
}

void host_clear_faults() { fault_count = 0; }
