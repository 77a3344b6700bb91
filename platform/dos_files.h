// Files by handle, the part the drive reset needs.
#pragma once

// Closes every open handle (back to the start state).
void dos_close_all_files();
// Puts every handle's gathered writes on its medium (the program ends, as DOS does).
void dos_flush_all_files();
