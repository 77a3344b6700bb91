// Files dropped on the real window through the X server, as a file manager drops them.
#pragma once
#include <string>
#include <vector>

#include "support/x_window.h"

// Drops the files (absolute paths) on the middle of the window; true once the window
// said it took them.
bool drop_files(const XDisplay& x, const std::string& window_id, const std::vector<std::string>& paths);
