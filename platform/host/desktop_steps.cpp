#include "platform/host/desktop_steps.h"

#include <cstdio>
#include <string>

#include "platform/dos/machine_control.h"
#include "platform/host/game_launcher.h"
#include "platform/host/host_spawn.h"

namespace {

// "要在檔案管理員中開啟遊戲的資料夾嗎?" and its English, in UTF-8.
const char* const OPEN_QUESTION =
    "\xE8\xA6\x81\xE5\x9C\xA8\xE6\xAA\x94\xE6\xA1\x88\xE7\xAE\xA1\xE7\x90\x86\xE5\x93\xA1\xE4\xB8\xAD\xE9\x96\x8B"
    "\xE5\x95\x9F\xE9\x81\x8A\xE6\x88\xB2\xE7\x9A\x84\xE8\xB3\x87\xE6\x96\x99\xE5\xA4\xBE\xE5\x97\x8E?\n"
    "Open the game's folder in the file manager?\n";
// "要在選單中加入以 DOSBox 執行遊戲的項目嗎?" and its English, in UTF-8.
const char* const LAUNCHER_QUESTION =
    "\xE8\xA6\x81\xE5\x9C\xA8\xE9\x81\xB8\xE5\x96\xAE\xE4\xB8\xAD\xE5\x8A\xA0\xE5\x85\xA5\xE4\xBB\xA5 DOSBox "
    "\xE5\x9F\xB7\xE8\xA1\x8C\xE9\x81\x8A\xE6\x88\xB2\xE7\x9A\x84\xE9\xA0\x85\xE7\x9B\xAE\xE5\x97\x8E?\n"
    "Add a menu entry that plays the game in DOSBox?\n";

int open_folder_always = 0;
int add_launcher_always = 0;

void open_folder(const std::string& folder) {
    std::string error;
    if (spawn_detached({"xdg-open", folder}, &error) == 0) std::fprintf(stderr, "opened: %s\n", folder.c_str());
    else std::fprintf(stderr, "the folder cannot be opened: xdg-open: %s\n", error.c_str());
}

void add_launcher(const std::string& dosbox, const std::string& folder) {
    std::string entry, error;
    if (add_game_launcher(dosbox, host_installed_drive_folder(), folder, &entry, &error) == 0)
        std::fprintf(stderr, "menu entry: %s\n", entry.c_str());
    else std::fprintf(stderr, "no menu entry: %s\n", error.c_str());
}

}  // namespace

void desktop_steps_set(int open_folder, int add_launcher) {
    open_folder_always = open_folder;
    add_launcher_always = add_launcher;
}

void desktop_steps_run(YesNoQuestion ask) {
    std::string folder = host_installed_folder();
    if (folder.empty()) return;
    if (open_folder_always || (ask && ask((OPEN_QUESTION + folder).c_str()))) open_folder(folder);
    std::string dosbox = dosbox_program();
    if (dosbox.empty()) {
        if (add_launcher_always)
            std::fprintf(stderr, "no menu entry: no DOSBox is installed (dosbox, dosbox-staging or dosbox-x)\n");
        return;
    }
    if (add_launcher_always || (ask && ask(LAUNCHER_QUESTION))) add_launcher(dosbox, folder);
}

int desktop_steps_remove_launchers() {
    for (const std::string& entry : remove_game_launchers()) std::fprintf(stderr, "removed: %s\n", entry.c_str());
    return 0;
}
