// Writing a set into OUTDIR, for make and remake alike: the archive split over disks by
// mkdisks (images, or one folder per floppy), the programs stamped for it, and the
// command that installs it. The set is built in a temporary folder beside OUTDIR and
// renamed to OUTDIR when complete, so that a failed run leaves nothing behind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SetOutput {
    std::string out_dir;
    std::string media = "1440";          // 1440, 720 (images) or folders
    std::string format = "1440";         // the floppy each folder of --media folders fits
    std::string label;                   // the images' volume label text, empty for mkdisks'
    std::string install_path = "C:\\GAME";
    std::string source_drive = "A:";
    std::string form_name = "INSTALL.FRM";
};

// The options the two commands share: --media, --format, --label, --install-path,
// --source-drive. Returns "" or why the value is refused.
std::string check_set_output(const SetOutput& set);

// An empty or missing OUTDIR, and the temporary folder beside it where the set is built.
int start_output(const std::string& out_dir, std::string* work);
// A private scratch folder in the system's temporary folder, for a run that writes nothing.
int start_scratch(std::string* work);

// mkdisks splits the archive with the form onto the set's media in work, the programs
// are stamped, the folder scratch (inside work, where the archive and form were made) is
// removed and work becomes OUTDIR; prints the command that installs the set.
int write_set(const SetOutput& set, const std::string& archive, const std::string& form,
              const std::string& scratch, const std::string& work);

// Writes nothing: prints the disks the set takes on its media and on the other floppy,
// its sizes and whether the values fit the programs' config block. 0 when the set can be
// made, 2 when it cannot (too many disks, values past the block).
int plan_set(const SetOutput& set, const std::string& archive, const std::string& form);
