// The host-folder medium: a drive's files are those of a host folder, found name by
// name without regard to case and without following any symbolic link, so no DOS path
// reaches outside the folder.
#pragma once
#include <string>

#include "platform/media/dos_medium.h"

extern const MediumOps folder_medium_ops;

// The medium of a host folder (an absolute path); its id for folder_medium_ops.
int folder_medium_add(const std::string& host_dir);
// Forgets every folder medium (the drives' reset).
void folder_medium_reset();

// Host path of the entry at names, or of the name a new entry would be created under;
// 0, or the error of the walk.
int folder_host_path(int medium, const DosNames& names, std::string* out);
// Opens a host file outside every folder medium for reading; 0 with *file, for the file
// operations of folder_medium_ops.
int folder_open_host_file(const char* host_path, int* file);
