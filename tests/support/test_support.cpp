#include "support/test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

int run_command(const std::string& command_line) {
    int status = std::system(command_line.c_str());
    if (status == -1) return -1;
    // On Linux std::system returns the wait status: exit code in bits 8-15, signal in 0-6.
    if ((status & 0x7F) != 0) return -1;
    return (status >> 8) & 0xFF;
}

int run_command_output(const std::string& command_line, std::string* output) {
    std::string capture = make_temp_dir("capture") + "/out.txt";
    int status = run_command(command_line + " >" + capture + " 2>&1");
    *output = read_file(capture);
    return status;
}

void sh(const std::string& command_line) {
    std::string output;
    if (run_command_output(command_line, &output) != 0) ADD_FAILURE() << command_line << "\n" << output;
}

ToolRun run_tool(const std::string& tool, const std::vector<std::string>& args) {
    std::string line = "timeout 20 " + shell_quoted(bin_path(tool));
    for (const std::string& a : args) line += " " + shell_quoted(a);
    ToolRun run;
    run.status = run_command_output(line, &run.output);
    return run;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

HeadlessRun run_headless(const std::string& program, const std::string& keys,
                         const std::vector<std::string>& options) {
    HeadlessRun run;
    std::string dir = make_temp_dir("run");
    run.shot_dir = dir + "/shots";
    fs::create_directories(run.shot_dir);
    write_file(dir + "/keys.txt", keys);
    std::string line = "cd '" + dir + "' && '" + program + "' --headless --keys '" + dir +
                       "/keys.txt' --screenshot-dir '" + run.shot_dir + "'";
    for (const std::string& o : options) line += " '" + o + "'";
    run.status = run_command_output(line, &run.output);
    return run;
}

// The folders this test process made, removed when it ends (kept when
// KEEP_TEST_FOLDERS is set, to look at what a failing test left).
static std::vector<std::string> made_folders;

static void remove_made_folders() {
    if (std::getenv("KEEP_TEST_FOLDERS")) return;
    for (const std::string& dir : made_folders) {
        std::error_code error;
        // A test may leave a folder it made unreadable; it is opened again to go.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(dir, error);
    }
}

std::string make_temp_dir(const std::string& tag) {
    static int serial = 0;
    if (made_folders.empty()) std::atexit(remove_made_folders);
    fs::path base = fs::temp_directory_path() / "installer-tests";
    fs::create_directories(base);
    for (;;) {
        fs::path dir = base / (tag + "-" + std::to_string(std::rand()) + "-" + std::to_string(++serial));
        std::error_code error;
        if (fs::create_directory(dir, error)) {
            made_folders.push_back(dir.string());
            return dir.string();
        }
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

bool write_file(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
}

bool file_exists(const std::string& path) { return fs::exists(path); }

bool load_png(const std::string& path, Image* image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image->width = int(png.width);
    image->height = int(png.height);
    image->rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

bool load_indexed_png(const std::string& path, IndexedPng* image) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    image->width = int(png_get_image_width(png, info));
    image->height = int(png_get_image_height(png, info));
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    image->palette.clear();
    for (int i = 0; i < count; ++i)
        image->palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    png_set_packing(png);
    png_read_update_info(png, info);
    image->indices.resize(size_t(image->width) * size_t(image->height));
    for (int y = 0; y < image->height; ++y)
        png_read_row(png, image->indices.data() + size_t(y) * size_t(image->width), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return indexed;
}

std::string bin_path(const std::string& name) { return std::string(BIN_DIR) + "/" + name; }
std::string source_path(const std::string& relative) { return std::string(SOURCE_DIR) + "/" + relative; }

int run_with_file_size_limit(int blocks, const std::string& command_line, std::string* output) {
    return run_command_output("(trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec " +
                                  command_line + ")",
                              output);
}

int run_with_memory_limit(long kilobytes, const std::string& command_line, std::string* output) {
    return run_command_output("(ulimit -v " + std::to_string(kilobytes) + "; exec " + command_line + ")",
                              output);
}

std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data) c = char(random());
    return data;
}

bool write_png(const std::string& path, const Picture& picture) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    bool indexed = !picture.palette.empty();
    bool with_alpha = !indexed && !picture.alpha.empty();
    int type = indexed ? PNG_COLOR_TYPE_PALETTE : with_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    png_write_info(png, info);
    size_t width = size_t(picture.width);
    std::vector<uint8_t> row;
    for (size_t y = 0; y < size_t(picture.height); y++) {
        if (indexed) row.assign(picture.indices.begin() + long(y * width),
                                picture.indices.begin() + long((y + 1) * width));
        else row.clear();
        for (size_t x = 0; !indexed && x < width; x++) {
            const uint8_t* rgb = &picture.rgb[(y * width + x) * 3];
            row.insert(row.end(), rgb, rgb + 3);
            if (with_alpha) row.push_back(picture.alpha[y * width + x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return true;
}
