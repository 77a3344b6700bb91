#include "platform/media/dos_write_protected.h"

#include <cerrno>

#include "platform/common/dos_errors.h"

int write_protected_create(MediumLookUp look_up, int medium, const DosNames& names) {
    MediumEntry entry;
    int error = look_up(medium, names, &entry);
    if (error != 0) return error;
    return entry.is_dir ? EACCES : dos_critical_error(CODE_WRITE_PROTECTED);
}

int write_protected_make_directory(MediumLookUp look_up, int medium, const DosNames& names) {
    MediumEntry entry;
    int error = look_up(medium, names, &entry);
    if (error != 0) return error;
    return entry.exists ? EEXIST : dos_critical_error(CODE_WRITE_PROTECTED);
}

int write_protected_remove(MediumLookUp look_up, int medium, const DosNames& names) {
    MediumEntry entry;
    int error = look_up(medium, names, &entry);
    if (error != 0) return error;
    if (!entry.exists) return ENOENT;
    return entry.is_dir ? EACCES : dos_critical_error(CODE_WRITE_PROTECTED);
}

int write_protected_write(uint32_t* moved) {
    *moved = 0;
    return dos_critical_error(CODE_WRITE_PROTECTED);
}
