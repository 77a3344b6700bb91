// For now the test runs the kit's extract_arj, the installer's extractor without a window,
// into a private folder that is removed afterwards; nothing of the set is touched.
#include "tools/setkit/archive_test.h"
#include "tools/setkit/kit_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One line of extract_arj per entry, "NAME  method M  N bytes  extracted" or "...  passed
// over: WHY", and "damaged archive: WHY" where it stopped.
void read_report(const std::string& output, std::vector<EntryResult>* results,
                 std::string* failure) {
    std::istringstream lines(output);
    std::string line;
    const std::string damaged = "damaged archive: ", passed = "  passed over: ";
    while (std::getline(lines, line)) {
        if (line.compare(0, damaged.size(), damaged) == 0) {
            *failure = line.substr(damaged.size());
            continue;
        }
        size_t name_end = line.find("  method ");
        if (name_end == std::string::npos) continue;
        EntryResult r;
        r.name = line.substr(0, name_end);
        size_t why = line.find(passed);
        if (why != std::string::npos) r.problem = "passed over: " + line.substr(why + passed.size());
        results->push_back(r);
    }
}

}  // namespace

int test_archive(const std::vector<uint8_t>& archive, std::vector<EntryResult>* results,
                 std::string* failure) {
    std::string dir = (fs::temp_directory_path() / "setkit-check-XXXXXX").string();
    if (!mkdtemp(&dir[0])) {
        std::fprintf(stderr, "setkit: cannot make a scratch folder for the archive test\n");
        return 2;
    }
    std::string problem = write_file_whole(dir + "/temp.arj", archive, 0600);
    std::error_code error;
    fs::create_directory(dir + "/out", error);
    std::string output;
    int status = -1;
    if (problem.empty() && !error)
        status = run_program({sibling_program("extract_arj"), dir + "/temp.arj", dir + "/out"}, "",
                             &output);
    fs::remove_all(dir, error);
    if (status != 0 && status != 1) {
        std::fprintf(stderr, "setkit: the archive test could not run%s%s\n%s",
                     problem.empty() ? "" : ": ", problem.c_str(), output.c_str());
        return 2;
    }
    read_report(output, results, failure);
    if (status == 1 && failure->empty()) *failure = "the extractor stopped";
    return 0;
}
