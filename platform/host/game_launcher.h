// A menu entry that plays an installed game in DOSBox: a desktop entry in the user's
// applications folder, whose command mounts the install drive's folder as C:, makes the
// game's folder current and starts the game's program.
#pragma once
#include <string>
#include <vector>

// The first of dosbox, dosbox-staging and dosbox-x found on PATH, as a path; "" for none.
std::string dosbox_program();
// The command line that plays the game in game_folder, which lies in drive_folder (the
// folder mounted as C:): dosbox, the folder, "cd \GAME" and, when exactly one .EXE,
// .BAT or .COM stands at the top of the game's folder, that program; else the DOS
// prompt stays there.
std::vector<std::string> dosbox_command(const std::string& dosbox, const std::string& drive_folder,
                                        const std::string& game_folder);
// The Exec value of a desktop entry that runs argv: each argument quoted where it holds
// a reserved character, '%' doubled, and the value's own escapes applied, so that a
// launcher gives the program exactly these arguments.
std::string desktop_exec_value(const std::vector<std::string>& argv);
// Writes the menu entry for the game in game_folder; 0 with *entry its path, or -1 with
// *error saying why.
int add_game_launcher(const std::string& dosbox, const std::string& drive_folder, const std::string& game_folder,
                      std::string* entry, std::string* error);
// Removes the menu entries added for games; the paths removed.
std::vector<std::string> remove_game_launchers();
