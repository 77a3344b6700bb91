// formtool: builds the installer's form files from PNG pictures and takes them apart again.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/command_line/command_options.h"
#include "platform/host/signal_end.h"
#include "screen/form_format.h"
#include "tools/formtool/form_file.h"
#include "tools/formtool/form_template.h"
#include "tools/formtool/png_io.h"
#include "tools/formtool/text_contrast.h"
#include "tools/whole_files/whole_files.h"

namespace {

const char USAGE[] =
    "usage: formtool pack [--quantize] OUT.FRM IMAGE.png...\n"
    "       formtool unpack IN.FRM OUTPREFIX\n"
    "       formtool info IN.FRM\n"
    "       formtool template OUT.png\n"
    "\n"
    "pack      packs the PNG images, in order, as images 0, 1, ... of a new form file.\n"
    "          Image 0 is the installer's screen and must be 640 x 400. Each has at most\n"
    "          16 colours: an indexed PNG keeps its palette order (pixel index i is palette\n"
    "          entry i); any other PNG gets its colours numbered in the order they first\n"
    "          appear, row by row. --quantize reduces a picture of more colours\n"
    "          (libimagequant, dithered) into the 12 indices the installer's texts do not\n"
    "          use; 0, 12, 14 and 15 keep the template's colours. Levels are rounded to 6\n"
    "          bits. A text of image 0 whose contrast on its box is under 3:1 is noted.\n"
    "unpack    writes image i as the indexed PNG OUTPREFIX_iii.png (OUTPREFIX_000.png, ...).\n"
    "info      lists the directory: each image's offset, packed length, memory size and\n"
    "          size, with notes on what loads but shows otherwise than it may be meant,\n"
    "          and each text's WCAG contrast on its box of image 0 (a note under 3:1).\n"
    "template  draws a 640 x 400 guide to the artwork: where the installer draws its panel,\n"
    "          fields, bars and texts, in which palette indices, and the rows install_ega\n"
    "          does not show.\n"
    "\n"
    "A form file is taken exactly when the installer loads every image of it.\n"
    "\n"
    "--help shows this text, --version the version.\n"
    "\n"
    "An output is written beside its place and renamed into it: a path that is an input, or\n"
    "that exists and is not a regular file (a device, a FIFO, a folder), is refused, and so\n"
    "is an input that is not a regular file.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read, written or is damaged, 2 usage or a\n"
    "path refused.\n";

int usage_error()
{
    fputs(USAGE, stderr);
    return 2;
}

int fail(const std::string& path, const std::string& why)
{
    fprintf(stderr, "formtool: %s: %s\n", path.c_str(), why.c_str());
    return 1;
}

// A path of the wrong kind, or an output that would replace an input.
int refuse(const std::string& path, const std::string& why)
{
    fprintf(stderr, "formtool: %s: %s\n", path.c_str(), why.c_str());
    return 2;
}

int check_output(const std::string& path, const std::vector<std::string>& inputs)
{
    std::string problem = output_problem(path, inputs);
    return problem.empty() ? 0 : refuse(path, problem);
}

int pack_command(const std::string& out_path, const std::vector<std::string>& png_paths,
                 bool quantize)
{
    if (int status = check_output(out_path, png_paths))
        return status;
    std::vector<IndexedImage> images(png_paths.size());
    std::string error;
    for (size_t i = 0; i < png_paths.size(); i++) {
        int opened = 0;
        std::vector<std::string> notes;
        if (!read_png_16(png_paths[i], quantize, &images[i], &opened, &error, &notes))
            return is_wrong_kind(opened) ? refuse(png_paths[i], error) : fail(png_paths[i], error);
        for (const std::string& note : notes)
            fprintf(stderr, "formtool: %s: note: %s\n", png_paths[i].c_str(), note.c_str());
    }
    // Image 0 is the screen: its texts' contrast as the installer will show them.
    if (!images.empty()) {
        IndexedImage shown = images[0];
        for (auto& entry : shown.palette)
            for (uint8_t& level : entry)
                level = form_level_to_8bit(form_level_to_6bit(level));
        for (const TextContrast& c : text_contrasts(shown))
            if (c.ratio < CONTRAST_LEAST)
                fprintf(stderr, "formtool: %s: note: %s, under 3:1\n", png_paths[0].c_str(),
                        contrast_line(c).c_str());
    }
    std::vector<uint8_t> file;
    size_t failed = 0;
    // An image the format cannot hold is named by its picture.
    if (!pack_form(images, &file, &error, &failed))
        return fail(failed < png_paths.size() ? png_paths[failed] : out_path, error);
    std::string temp;
    FILE* out = open_beside(out_path, new_file_mode(), &temp);
    if (out == nullptr)
        return fail(out_path, "cannot be created");
    bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    if (!finish_beside(out, temp, out_path, written))
        return fail(out_path, "could not be written");
    return 0;
}

int load_form(const std::string& path, std::vector<FormImageInfo>* infos,
              std::vector<IndexedImage>* images)
{
    std::vector<uint8_t> file;
    int read = read_whole_file(path, FORM_MAX_FILE_BYTES, &file);
    if (is_wrong_kind(read))
        return refuse(path, whole_file_problem(read, FORM_MAX_FILE_BYTES, "a form file"));
    if (read != WHOLE_FILE_READ)
        return fail(path, whole_file_problem(read, FORM_MAX_FILE_BYTES, "a form file"));
    std::string error;
    if (!parse_form(file, infos, images, &error))
        return fail(path, error);
    return 0;
}

int unpack_command(const std::string& in_path, const std::string& prefix)
{
    std::vector<FormImageInfo> infos;
    std::vector<IndexedImage> images;
    if (int status = load_form(in_path, &infos, &images))
        return status;
    for (size_t i = 0; i < images.size(); i++) {
        for (const std::string& note : infos[i].notes)
            fprintf(stderr, "formtool: %s: image %zu: %s\n", in_path.c_str(), i, note.c_str());
        char number[24];
        snprintf(number, sizeof number, "_%03zu", i);
        std::string path = prefix + number + ".png";
        if (int status = check_output(path, {in_path}))
            return status;
        std::string error;
        if (!write_png_16(path, images[i], &error))
            return fail(path, error);
    }
    return 0;
}

int info_command(const std::string& in_path)
{
    std::vector<FormImageInfo> infos;
    std::vector<IndexedImage> images;
    if (int status = load_form(in_path, &infos, &images))
        return status;
    printf("%s: %zu image%s\n", in_path.c_str(), infos.size(), infos.size() == 1 ? "" : "s");
    if (!infos.empty())
        printf("%5s %10s %10s %10s  %s\n", "image", "offset", "packed", "memory", "size");
    for (size_t i = 0; i < infos.size(); i++) {
        const FormImageInfo& info = infos[i];
        printf("%5zu %10u %10d %10d  %d x %d\n", i, info.offset, info.packed_length,
               info.memory_size, info.width, info.height);
        for (const std::string& note : info.notes)
            printf("      note: %s\n", note.c_str());
    }
    if (images.empty())
        return 0;
    printf("texts on image 0, WCAG contrast against at least half of each text's box "
           "(under 3:1 reads poorly):\n");
    for (const TextContrast& c : text_contrasts(images[0]))
        printf("      %s%s%s\n", c.ratio < CONTRAST_LEAST ? "note: " : "", contrast_line(c).c_str(),
               c.ratio < CONTRAST_LEAST ? ", under 3:1" : "");
    return 0;
}

int template_command(const std::string& out_path)
{
    if (int status = check_output(out_path, {}))
        return status;
    IndexedImage guide;
    draw_template(&guide);
    std::string error;
    if (!write_png_16(out_path, guide, &error))
        return fail(out_path, error);
    return 0;
}

enum OptionId { OPT_QUANTIZE = 256, OPT_HELP, OPT_VERSION };

const option MAIN_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};
const option PACK_OPTIONS[] = {
    {"quantize", no_argument, nullptr, OPT_QUANTIZE},
    {nullptr, 0, nullptr, 0},
};
const option NO_OPTIONS[] = {{nullptr, 0, nullptr, 0}};

// The options before the first operand ("+"); OPTION_* for a fault, 0 at the operands, or
// the value of the option that ends the run (--help, --version).
int read_options(int argc, char** argv, const char* shorts, const option* longs, bool* quantize,
                 std::string* word)
{
    for (int id; (id = next_option(argc, argv, shorts, longs, word)) != -1;) {
        if (id == OPT_QUANTIZE)
            *quantize = true;
        else
            return id;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    signal_end_start();
    begin_options();
    bool quantize = false;
    std::string word;
    int id = read_options(argc, argv, "+h", MAIN_OPTIONS, &quantize, &word);
    if (id == 'h' || id == OPT_HELP) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (id == OPT_VERSION)
        return print_version("formtool");
    // The command's own options follow its name, before its operands.
    std::vector<std::string> args;
    if (id == 0 && optind < argc) {
        args.push_back(argv[optind]);
        int command_argc = argc - optind;
        char** command_argv = argv + optind;
        begin_options();
        id = read_options(command_argc, command_argv, "+", args[0] == "pack" ? PACK_OPTIONS : NO_OPTIONS,
                          &quantize, &word);
        args.insert(args.end(), command_argv + optind, command_argv + command_argc);
    }
    if (id != 0)
        return usage_fault("formtool", option_fault_text(id, word), USAGE);
    if (args.size() >= 3 && args[0] == "pack")
        return pack_command(args[1], std::vector<std::string>(args.begin() + 2, args.end()),
                            quantize);
    if (args.size() == 2 && args[0] == "template")
        return template_command(args[1]);
    if (args.size() == 3 && args[0] == "unpack")
        return unpack_command(args[1], args[2]);
    if (args.size() == 2 && args[0] == "info")
        return info_command(args[1]);
    return usage_error();
}
