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

// The folders a run makes for its set: the temporary one beside OUTDIR where the set is
// built and the highest of OUTDIR's parents that the run had to make ("" when they were
// all there). A run that fails removes both; a signal removes removal_root, the outer one.
struct OutputFolders {
    std::string work;
    std::string made_parent;
    std::string removal_root() const { return made_parent.empty() ? work : made_parent; }
};

// An empty or missing OUTDIR, its missing parents, and the temporary folder beside it
// where the set is built.
int start_output(const std::string& out_dir, OutputFolders* folders);
// Removes what start_output made, for a run that failed.
void remove_unfinished(const OutputFolders& folders);
// A private scratch folder in the system's temporary folder, for a run that writes nothing.
int start_scratch(std::string* work);

// mkdisks splits the archive with the form onto the set's media in work, the programs
// are stamped, the folder scratch (inside work, where the archive and form were made) is
// removed and work becomes OUTDIR; prints the command that installs the set.
int write_set(const SetOutput& set, const std::string& archive, const std::string& form,
              const std::string& scratch, const std::string& work);

// The floppy of the set's disks: the image size, or the size each folder fits.
std::string floppy_of(const SetOutput& set);

// The most bytes a form file may take on disk 1 of a floppy (1440 or 720).
uint64_t floppy_form_room(const std::string& floppy);

// The archive bytes that a set of the most disks it may have holds on the floppy, with a
// form file of form_size bytes on disk 1.
uint64_t floppy_set_room(const std::string& floppy, uint64_t form_size);

// Writes nothing: prints the disks the set takes on its media and on the other floppy,
// its sizes and whether the values fit the programs' config block. 0 when the set can be
// made, 2 when it cannot (too many disks, values past the block).
int plan_set(const SetOutput& set, const std::string& archive, const std::string& form);
