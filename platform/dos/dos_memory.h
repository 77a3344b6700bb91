// Conventional memory, the part the drive reset needs.
#pragma once

// Back to the start state: the default budget, no block counted as in use. Blocks still
// held stay valid memory (a caller may keep one for the whole run) and are freed when
// released.
void dos_reset_memory();
