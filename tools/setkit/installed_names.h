// The names under which the installer installs a set's files: it deletes its own
// temp.arj when done, and in an archive made on another system than DOS it clears bit 7
// of every byte of a name, so that a name with bytes of 0x80 or more is installed under
// another name, or not at all when DOS refuses what is left.
#pragma once
#include <string>

// Why a file stored under name would be lost or renamed by the installer, or an empty
// string; a renamed file's reason gives the name DOS makes of it (bytes below 0x20 as
// \xNN). made_elsewhere: the archive's entry was made on a system other than DOS (arj
// on this system makes every entry so).
std::string installed_name_problem(const std::string& name, bool made_elsewhere);
