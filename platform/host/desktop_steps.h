// What follows a finished installation on the desktop: the game's folder opened in the
// file manager (xdg-open) and a menu entry that plays the game in DOSBox, each asked for
// in the window, or done without a question when an option asks for it.
#pragma once

// Asks a yes/no question: 1 for yes.
typedef int (*YesNoQuestion)(const char* text);

// --open-folder, --add-launcher: done without asking.
void desktop_steps_set(int open_folder, int add_launcher);
// After a finished installation (nothing when none was): asks through ask (nullptr: asks
// nothing) and does what was asked for, each with a line on standard error. The
// menu-entry question is asked only when a DOSBox is installed.
void desktop_steps_run(YesNoQuestion ask);
// --remove-launcher: removes the menu entries added for games, with a line for each;
// the exit status.
int desktop_steps_remove_launchers();
