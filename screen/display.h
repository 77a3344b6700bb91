// Display modes: the build's graphics mode (640x350 or 640x400 in 16 colours) and text mode.
#pragma once

void set_display_mode();
void restore_text_mode();
