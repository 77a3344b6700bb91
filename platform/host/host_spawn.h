// Starting another program on the host (the file manager through xdg-open): no shell,
// the arguments as a vector, and the program left to run after this one ends.
#pragma once
#include <string>
#include <vector>

// Starts argv[0] (looked up on PATH) with argv, in a session of its own and not as a
// child of this process, so that it outlives the program as the user meant it to. 0 once
// it runs; -1 with *error saying why it could not be started.
int spawn_detached(const std::vector<std::string>& argv, std::string* error);
