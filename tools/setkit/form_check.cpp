#include "tools/setkit/form_check.h"

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "screen/form.h"

#include <cstdio>

namespace {

// Empty when image 0 loads, else why the installer's screen stays black.
std::string form_problem(const std::string& form_name) {
    uint16_t probe = dos_open_file(form_name.c_str());
    if (probe == 0) return "missing";
    dos_close_file(probe);
    FormDirectory directory = {};
    if (!open_form(&directory, form_name.c_str())) return "not a form file (its magic is wrong)";
    uint8_t* block = nullptr;
    int loaded = load_form_image(&directory, 0, &block);
    dos_close_file(directory.handle);
    if (!loaded || block == nullptr)
        return directory.image_count < 1 ? "damaged: it holds no image"
                                         : "damaged: image 0, the installer's screen, does not load";
    dos_release_memory(block);
    return "";
}

}  // namespace

int check_form_file(const std::string& start_medium, const std::string& form_name) {
    std::string problem;
    if (host_map_drive('A', start_medium.c_str()) != 0 || host_set_current_drive('A') != 0)
        problem = "cannot be looked for: disk 1 cannot be put in a drive";
    else
        problem = form_problem(form_name);
    if (problem.empty()) {
        std::printf("form file %s on disk 1: ok\n", form_name.c_str());
        return 0;
    }
    std::printf("form file %s on disk 1 (%s): %s, the installer shows a black screen\n",
                form_name.c_str(), start_medium.c_str(), problem.c_str());
    return 1;
}
