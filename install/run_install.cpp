// F1: checks the source drive and the install path, makes the install directory the
// current one (creating it component by component, or asking before it uses an existing
// one), then collects the disks into temp.arj and extracts it there.
#include "install/install.h"
#include "install/install_texts.h"
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "driver/shared/driver_shared.h"
#include "platform/dos/dos.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t MEGABYTE = 1024 * 1024;
constexpr int32_t REQUIRED_MEGABYTES = 9;

// A refusal: the reason in the panel, the help text to come back when its time is over.
InstallResult refuse(const char* text, const char* english, InstallResult result) {
    show_message(text, english);
    message_pending = 1;
    return result;
}

int ask_yes_no(const char* question, const char* english) {
    show_message(question, english);
    return dos_upper_case(char(wait_character_key())) == 'Y';
}

// Makes each component of dir in turn, relative to the current directory, and enters it.
// Every component must be new; on failure the text is whole again and 0 is returned.
int create_directories(char* dir) {
    char* component = dir;
    while (*component == '\\') ++component;
    for (;;) {
        char* separator = std::strchr(component, '\\');
        if (separator) *separator = '\0';
        if (dos_make_directory(component) != 0) {
            if (separator) *separator = '\\';
            return 0;
        }
        dos_change_directory(component);
        if (!separator) return 1;
        *separator = '\\';
        if (separator[1] == '\0') return 1;
        component = separator + 1;
    }
}

}  // namespace

void extraction_cause(const char* reason, const char* name, char* out, size_t size) {
    const ExtractionCause* cause = EXTRACTION_CAUSES;
    while (cause->reason && std::strcmp(cause->reason, reason) != 0) ++cause;
    std::snprintf(out, size, cause->english, cause->reason ? name : reason);
}

int check_free_space(const char* drive_text) {
    DosFreeSpace space{};
    if (dos_free_space(uint8_t(drive_text[0] - 'A' + 1), &space) != 0) return 0;
    // Computed in 64 bits: a large drive must not wrap to a small or negative count.
    int64_t free_bytes = int64_t(space.available_clusters) * space.bytes_per_sector *
                         space.sectors_per_cluster;
    return free_bytes / 1024 / 1024 >= REQUIRED_MEGABYTES ? 1 : 0;
}

InstallResult run_install() {
    char first = dos_upper_case(source_drive[0]);
    if ((first != 'A' && first != 'B') || source_drive[1] != ':')
        return refuse(TEXT_BAD_SOURCE_DRIVE, TEXT_BAD_SOURCE_DRIVE_ENGLISH, INSTALL_EDIT_SOURCE);

    // The target drive is the letter before the first colon; without a colon, C: after asking.
    char letter;
    char* dir;
    char* colon = std::strchr(install_path, ':');
    if (colon) {
        letter = colon == install_path ? '\0' : dos_upper_case(colon[-1]);
        dir = colon + 1;
    } else {
        if (!ask_yes_no(TEXT_ASK_DRIVE_C, TEXT_ASK_DRIVE_C_ENGLISH))
            return refuse(TEXT_ENTER_DRIVE, TEXT_ENTER_DRIVE_ENGLISH, INSTALL_EDIT_PATH);
        letter = 'C';
        dir = install_path;
    }
    if (letter == 'A' || letter == 'B')
        return refuse(TEXT_HARD_DISK_ONLY, TEXT_HARD_DISK_ONLY_ENGLISH, INSTALL_EDIT_SOURCE);

    // Only a letter can name a drive; the interpreter's drive switch fails for one that
    // names no drive.
    char drive_text[3];
    std::snprintf(drive_text, sizeof drive_text, "%c:", letter);
    if (letter < 'A' || letter > 'Z' || dos_run_command(drive_text) != 0)
        return refuse(TEXT_HARD_DISK_ERROR, TEXT_HARD_DISK_ERROR_ENGLISH, INSTALL_EDIT_PATH);
    dos_run_command("cd \\");

    if (!check_free_space(drive_text))
        return refuse(TEXT_NOT_ENOUGH_SPACE, TEXT_NOT_ENOUGH_SPACE_ENGLISH, INSTALL_EDIT_PATH);

    if (dos_find_first(dir) == 0) {
        if (!ask_yes_no(TEXT_ASK_EXISTING_DIR, TEXT_ASK_EXISTING_DIR_ENGLISH))
            return refuse(TEXT_ENTER_PATH, TEXT_ENTER_PATH_ENGLISH, INSTALL_EDIT_PATH);
        // An entry that is a file, or a directory that cannot be entered, is no place to
        // install into: the root would silently take its place.
        if (dos_change_directory(dir) != 0)
            return refuse(TEXT_CANNOT_OPEN_DIR, TEXT_CANNOT_OPEN_DIR_ENGLISH, INSTALL_EDIT_PATH);
        // Named relative to the directory just entered: for \VEXO this asks for VEXO inside
        // it, which is entered when it exists.
        if (dir[0] != '\0') dos_change_directory(dir + 1);
    } else if (!create_directories(dir)) {
        show_message(TEXT_CANNOT_OPEN_DIR, TEXT_CANNOT_OPEN_DIR_ENGLISH);
        message_pending = 1;
        dos_change_directory(source_drive);
        return INSTALL_EDIT_PATH;
    }

    collect_source_disks();
    temp_handle = dos_open_file("temp.arj");
    if (temp_handle == 0) finish_install(0, CAUSE_TEMP_NOT_READ);
    // Every failure of the extraction, a truncated archive among them, ends the
    // installation with the failure text.
    show_message(TEXT_DECOMPRESSING, TEXT_DECOMPRESSING_ENGLISH);
    if (extract_archive(temp_handle, extraction_display) != 0) {
        char cause[EXTRACTION_CAUSE_BYTES];
        extraction_cause(decoder.extract_failure, decoder.stored_name, cause, sizeof cause);
        finish_install(0, cause);
    }
    return INSTALL_DONE;
}
