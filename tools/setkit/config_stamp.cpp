// The config block is five NUL-terminated strings in 54 bytes, right after a 16-byte
// marker that appears once in each program. The limits checked here are those the
// installer works within: a number of at most 9 digits (its scratch buffer), a source
// drive it accepts ("A:" or "B:"), an install path of at most 25 characters (the field's
// length) that its target check and directory creation take, and a form file it can open
// in the current folder (an 8.3 name).
#include "tools/setkit/config_stamp.h"

#include "disk_set/config_block_layout.h"
#include "platform/common/dos_names.h"

#include <cstring>

namespace {

// A name DOS keeps exactly as written: 8.3, no refused character, no device name.
bool is_exact_dos_name(const std::string& name) {
    std::string dos;
    return !name.empty() && dos_name_of_host_entry(name.c_str(), &dos) == 0;
}

std::string check_number(const char* what, const std::string& text) {
    if (text.empty() || text.size() > size_t(CONFIG_NUMBER_DIGITS_MAX) ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::string(what) + " must be a number of 1 to 9 digits, not \"" + text + "\"";
    return "";
}

}  // namespace

std::string find_config_block(const uint8_t* program, size_t size, size_t* block_at) {
    static const char marker_text[CONFIG_MARKER_SIZE - 1] = CONFIG_MARKER_TEXT;
    const size_t need = CONFIG_MARKER_SIZE + CONFIG_BLOCK_SIZE;
    size_t first = 0;
    int count = 0;
    for (size_t at = 0; at + need <= size; ++at) {
        const void* hit = std::memchr(program + at, CONFIG_MARKER_LEAD, size - need + 1 - at);
        if (!hit) break;
        at = size_t(static_cast<const uint8_t*>(hit) - program);
        if (std::memcmp(program + at + 1, marker_text, sizeof marker_text) == 0 && count++ == 0)
            first = at;
    }
    if (count == 0) return "no config block marker: not a build of install_vga or install_ega";
    if (count > 1) return "the config block marker appears " + std::to_string(count) +
                          " times, so which one is the block is unknown";
    *block_at = first + CONFIG_MARKER_SIZE;
    return "";
}

std::string read_config_block(const uint8_t* block, ConfigValues* values) {
    size_t at = 0;
    values->fused = std::memcmp(block, CONFIG_FUSE, CONFIG_FUSE_LENGTH) == 0;
    if (values->fused) at = CONFIG_FUSE_LENGTH;
    std::string* strings[] = {&values->archive_size, &values->unpacked_size,
                              &values->source_drive, &values->install_path, &values->form_file};
    for (std::string* s : strings) {
        const void* nul = std::memchr(block + at, 0, CONFIG_BLOCK_SIZE - at);
        if (!nul) return "the config block holds fewer than five strings";
        size_t length = size_t(static_cast<const uint8_t*>(nul) - (block + at));
        s->assign(reinterpret_cast<const char*>(block + at), length);
        at += length + 1;
    }
    return "";
}

std::string check_source_drive(const std::string& drive) {
    if (drive.size() == 2 && drive[1] == ':' &&
        (drive[0] == 'A' || drive[0] == 'B' || drive[0] == 'a' || drive[0] == 'b'))
        return "";
    return "the source drive must be A: or B:, not \"" + drive + "\"";
}

// The installer takes the letter before the colon as a hard-disk drive and makes each
// directory of the rest in turn, skipping leading backslashes; every directory must be
// a name DOS keeps as written, and none may be empty.
std::string check_install_path(const std::string& path) {
    const std::string refused = "the install path \"" + path + "\" ";
    if (path.empty() || path.size() > size_t(CONFIG_INSTALL_PATH_MAX))
        return refused + "must have 1 to 25 characters";
    char letter = char(path[0] & ~0x20);
    if (path.size() < 2 || path[1] != ':' || letter < 'C' || letter > 'Z')
        return refused + "must begin with a hard-disk drive, C: to Z:";
    size_t at = path.find_first_not_of('\\', 2);
    if (at == std::string::npos) return refused + "names no directory";
    while (at < path.size()) {
        size_t end = path.find('\\', at);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(at, end - at);
        if (!is_exact_dos_name(name))
            return refused + "has \"" + name + "\", which is not a DOS 8.3 directory name";
        at = end + 1;
    }
    return "";
}

size_t config_block_bytes(const ConfigValues& values) {
    return (values.fused ? size_t(CONFIG_FUSE_LENGTH) : 0) + values.archive_size.size() +
           values.unpacked_size.size() + values.source_drive.size() +
           values.install_path.size() + values.form_file.size() + 5;
}

std::string config_block_problem(const ConfigValues& values) {
    size_t used = config_block_bytes(values);
    if (used <= size_t(CONFIG_BLOCK_SIZE)) return "";
    // The numbers and the drive are what they must be, and the form file's name has at
    // most 12 characters: the install path, of at most 25, is what is too long, and it
    // can always lose what is needed (the most, 13, leaves it 12 characters).
    size_t cut = used - size_t(CONFIG_BLOCK_SIZE);
    return "the five values need " + std::to_string(used) + " bytes with their terminators" +
           (values.fused ? " and FUSE:" : "") + "; the block holds " +
           std::to_string(CONFIG_BLOCK_SIZE) + ": cut " + std::to_string(cut) + " character" +
           (cut == 1 ? "" : "s") + " from the install path \"" + values.install_path +
           "\" (at most " + std::to_string(values.install_path.size() - cut) + ")";
}

std::string check_config_values(const ConfigValues& values) {
    std::string problem = check_number("archive_size", values.archive_size);
    if (problem.empty()) problem = check_number("unpacked_size", values.unpacked_size);
    if (problem.empty()) problem = check_source_drive(values.source_drive);
    if (problem.empty()) problem = check_install_path(values.install_path);
    if (problem.empty() && !is_exact_dos_name(values.form_file))
        problem = "the form file \"" + values.form_file + "\" is not a DOS 8.3 file name";
    if (!problem.empty()) return problem;
    return config_block_problem(values);
}

std::vector<uint8_t> make_config_block(const ConfigValues& values) {
    std::string text = values.fused ? CONFIG_FUSE : "";
    for (const std::string* s : {&values.archive_size, &values.unpacked_size,
                                 &values.source_drive, &values.install_path, &values.form_file})
        text += *s + '\0';
    std::vector<uint8_t> block(CONFIG_BLOCK_SIZE, 0);
    std::memcpy(block.data(), text.data(), text.size());
    return block;
}

std::string install_path_levels_warning(const std::string& path) {
    size_t at = path.find_first_not_of('\\', 2);
    size_t end = at == std::string::npos ? at : path.find('\\', at);
    if (end == std::string::npos || path.find_first_not_of('\\', end) == std::string::npos)
        return "";
    return "warning: the install path " + path + " has more than one level: the installer "
           "makes every directory of it anew and refuses it when " + path.substr(0, end) +
           " exists already";
}
