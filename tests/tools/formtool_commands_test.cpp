// formtool run as a program: packing PNG pictures, unpacking and listing form files,
// refusing damaged ones, and the loader reading what it packs.
#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "platform/common/little_endian.h"
#include "screen/form.h"
#include "support/test_support.h"

namespace {

uint8_t through_6bit(uint8_t level)
{
    uint8_t six = uint8_t((level * 63 + 127) / 255);
    return uint8_t((six << 2) | (six >> 4));
}

std::string formtool(const std::string& arguments, int* status)
{
    std::string output;
    *status = run_command_output(bin_path("formtool") + " " + arguments, &output);
    return output;
}

// 16 colours with levels that 6 bits cannot hold exactly, in a scrambled order.
Picture indexed_picture(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < 16; i++)
        picture.palette.push_back(png_color{uint8_t(255 - i * 13), uint8_t(i * 17 + 1),
                                            uint8_t((i * 97) % 256)});
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            picture.indices.push_back(uint8_t((x * 3 + y * 5 + x / 7) % 16));
    return picture;
}

Picture rgb_picture(int width, int height, int colours)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int p = 0; p < width * height; p++) {
        int c = (p * 7) % colours;
        picture.rgb.insert(picture.rgb.end(), {uint8_t(c * 15), uint8_t(200 - c), uint8_t(c * 3)});
    }
    return picture;
}

class Formtool : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir("formtool"); }
    std::string path(const std::string& name) { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(Formtool, PackThenUnpackGivesBackPixelsAndRoundedPalette)
{
    Picture indexed = indexed_picture(20, 7);   // 20 pixels: a half byte at the end of a row
    Picture rgb = rgb_picture(24, 5, 5);
    ASSERT_TRUE(write_png(path("screen.png"), indexed_picture(640, 400)));
    ASSERT_TRUE(write_png(path("indexed.png"), indexed));
    ASSERT_TRUE(write_png(path("rgb.png"), rgb));
    int status = 0;
    std::string output = formtool("pack " + path("two.frm") + " " + path("screen.png") + " " +
                                      path("indexed.png") + " " + path("rgb.png"), &status);
    ASSERT_EQ(status, 0) << output;
    output = formtool("unpack " + path("two.frm") + " " + path("out"), &status);
    ASSERT_EQ(status, 0) << output;

    IndexedPng back;
    ASSERT_TRUE(load_indexed_png(path("out_001.png"), &back));
    ASSERT_EQ(back.width, 20);
    ASSERT_EQ(back.height, 7);
    EXPECT_EQ(back.indices, indexed.indices);
    ASSERT_EQ(back.palette.size(), 16u);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(back.palette[size_t(i)][0], through_6bit(indexed.palette[size_t(i)].red)) << i;
        EXPECT_EQ(back.palette[size_t(i)][1], through_6bit(indexed.palette[size_t(i)].green)) << i;
        EXPECT_EQ(back.palette[size_t(i)][2], through_6bit(indexed.palette[size_t(i)].blue)) << i;
    }

    // The RGB picture's colours are numbered in the order they first appear.
    ASSERT_TRUE(load_indexed_png(path("out_002.png"), &back));
    ASSERT_EQ(back.width, 24);
    std::vector<int> seen;   // source colours in the order they first appear
    for (size_t p = 0; p < back.indices.size(); p++) {
        int colour = (int(p) * 7) % 5;
        size_t rank = 0;
        while (rank < seen.size() && seen[rank] != colour)
            rank++;
        if (rank == seen.size())
            seen.push_back(colour);
        EXPECT_EQ(back.indices[p], rank) << p;
        const auto& c = back.palette[back.indices[p]];
        EXPECT_EQ(c[0], through_6bit(rgb.rgb[p * 3]));
        EXPECT_EQ(c[1], through_6bit(rgb.rgb[p * 3 + 1]));
        EXPECT_EQ(c[2], through_6bit(rgb.rgb[p * 3 + 2]));
    }
}

TEST_F(Formtool, InfoListsTheDirectory)
{
    ASSERT_TRUE(write_png(path("a.png"), rgb_picture(640, 400, 4)));
    ASSERT_TRUE(write_png(path("b.png"), indexed_picture(20, 7)));
    int status = 0;
    formtool("pack " + path("f.frm") + " " + path("a.png") + " " + path("b.png"), &status);
    ASSERT_EQ(status, 0);
    std::string output = formtool("info " + path("f.frm"), &status);
    EXPECT_EQ(status, 0) << output;
    std::string file = read_file(path("f.frm"));
    uint32_t second = read_le32(reinterpret_cast<const uint8_t*>(file.data()) + 24);
    EXPECT_NE(output.find("2 images"), std::string::npos) << output;
    // Offsets, packed lengths (to the next image / the end), memory sizes 48 + 4 + 4 x plane.
    char first_row[100], second_row[100];
    snprintf(first_row, sizeof first_row, "%5d %10d %10u %10d  640 x 400", 0, 1044,
             second - 1044 - 52, 48 + 4 + 4 * 80 * 400);
    snprintf(second_row, sizeof second_row, "%5d %10u %10zu %10d  20 x 7", 1, second,
             file.size() - second - 52, 48 + 4 + 4 * 3 * 7);
    EXPECT_NE(output.find(first_row), std::string::npos) << output;
    EXPECT_NE(output.find(second_row), std::string::npos) << output;
}

// Whether the installer's loader takes the whole file: it opens, and every image of its
// directory, with image 0 among them, loads.
bool installer_loads(const std::string& dir, const std::string& name)
{
    EXPECT_EQ(host_map_drive('C', dir.c_str()), 0);
    EXPECT_EQ(host_set_current_drive('C'), 0);
    host_set_memory_budget(600 * 1024);
    FormDirectory directory{};
    bool loads = open_form(&directory, name.c_str()) == 1;
    if (loads) {
        loads = directory.image_count >= 1;
        for (int i = 0; loads && i < directory.image_count; i++) {
            uint8_t* block = nullptr;
            loads = load_form_image(&directory, int16_t(i), &block) == 1;
            if (loads)
                dos_release_memory(block);
        }
        dos_close_file(directory.handle);
    }
    host_unmap_all_drives();
    return loads;
}

// Each picture packed as image 0 alone, or as image 1 behind a sound screen.
TEST_F(Formtool, RefusesPicturesAFormCannotHold)
{
    Picture too_many = rgb_picture(17, 2, 17);
    Picture high_index = indexed_picture(8, 2);
    high_index.palette.resize(20, png_color{1, 2, 3});
    high_index.indices[3] = 16;
    Picture stray_pixels = indexed_picture(642, 1);
    ASSERT_TRUE(write_png(path("screen.png"), indexed_picture(640, 400)));
    struct Case {
        const char* name;
        Picture picture;
        bool as_image_0;
        const char* says;
    } cases[] = {
        {"17 colours", too_many, false, "has 17 colours, more than 16"},
        {"index 16", high_index, false, "colour index 16"},
        {"width 642", stray_pixels, false, "width 642"},
        {"screen of 800 x 600", indexed_picture(800, 600), true, "not 800 x 600"},
        {"screen of 640 x 350", indexed_picture(640, 350), true, "not 640 x 350"},
        {"screen of 640 x 480", rgb_picture(640, 480, 3), true, "not 640 x 480"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_png(path("in.png"), c.picture));
        std::string images = c.as_image_0 ? path("in.png") : path("screen.png") + " " + path("in.png");
        int status = 0;
        std::remove(path("out.frm").c_str());
        std::string output = formtool("pack " + path("out.frm") + " " + images, &status);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.name << ": " << output;
        EXPECT_FALSE(file_exists(path("out.frm"))) << c.name;
    }
    // Other images than image 0 take any size the format holds.
    ASSERT_TRUE(write_png(path("small.png"), indexed_picture(40, 9)));
    int status = 0;
    formtool("pack " + path("out.frm") + " " + path("screen.png") + " " + path("small.png"),
             &status);
    EXPECT_EQ(status, 0);
}

// An RGB picture's colours that are the guide's keep the guide's indices, so that the
// installer's texts (15), labels (14), edited text (12) and cursor (0) show as the guide
// shows them; the other colours fill the free indices as they first appear. A picture
// without one of those colours, or with pixels that are not opaque, gets a note naming
// the picture; an image the format cannot hold is named by its picture.
TEST_F(Formtool, GuideColoursKeepTheirIndicesAndNotesSayWhatChanges)
{
    const std::array<uint8_t, 3> white{255, 255, 255}, yellow{255, 255, 85}, red{255, 85, 85},
        black{0, 0, 0}, plum{90, 20, 60}, sea{10, 120, 140};
    struct Case {
        const char* name;
        std::vector<std::array<uint8_t, 3>> colours;   // in the order they first appear
        std::vector<uint8_t> alpha;                     // per colour, empty for opaque
        std::vector<int> indices;                       // each colour's index in the form
        std::vector<const char*> notes;
        std::vector<const char*> no_notes;
    } cases[] = {
        {"all four text colours", {plum, white, black, yellow, sea, red}, {}, {1, 15, 0, 14, 2, 12},
         {}, {"note: has"}},
        {"no white, no black", {plum, yellow, sea, red}, {}, {0, 14, 1, 12},
         {"the texts, drawn in index 15, show in (0, 0, 0)", "the cursor, drawn in index 0, show in (90, 20, 60)"},
         {"the field labels", "not opaque"}},
        {"half-transparent white", {black, white, yellow, red}, {255, 128, 255, 255}, {0, 1, 14, 12},
         {"not opaque: they are drawn over black", "the texts, drawn in index 15"}, {}},
    };
    for (const Case& c : cases) {
        Picture picture;
        picture.width = 640;
        picture.height = 400;
        for (int p = 0; p < 640 * 400; p++) {
            size_t colour = std::min(size_t(p / 7), c.colours.size() - 1);
            picture.rgb.insert(picture.rgb.end(), c.colours[colour].begin(), c.colours[colour].end());
            if (!c.alpha.empty())
                picture.alpha.push_back(c.alpha[colour]);
        }
        ASSERT_TRUE(write_png(path("art.png"), picture));
        int status = 0;
        std::string output = formtool("pack " + path("ART.FRM") + " " + path("art.png"), &status);
        ASSERT_EQ(status, 0) << c.name << ": " << output;
        if (!c.notes.empty()) {
            EXPECT_NE(output.find(path("art.png") + ": note: has"), std::string::npos) << c.name;
        }
        for (const char* note : c.notes)
            EXPECT_NE(output.find(note), std::string::npos) << c.name << ": " << output;
        for (const char* absent : c.no_notes)
            EXPECT_EQ(output.find(absent), std::string::npos) << c.name << ": " << output;
        ASSERT_EQ(formtool("unpack " + path("ART.FRM") + " " + path("back"), &status), "");
        IndexedPng back;
        ASSERT_TRUE(load_indexed_png(path("back_000.png"), &back));
        for (size_t colour = 0; colour < c.colours.size(); colour++)
            EXPECT_EQ(back.indices[colour * 7], c.indices[colour]) << c.name << ": colour " << colour;
    }
    Picture small = rgb_picture(320, 200, 4);
    ASSERT_TRUE(write_png(path("small.png"), small));
    int status = 0;
    std::string output = formtool("pack " + path("S.FRM") + " " + path("small.png"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("formtool: " + path("small.png") + ": image 0: the installer's screen"),
              std::string::npos) << output;
    EXPECT_EQ(output.find("S.FRM"), std::string::npos) << output;
}

// A picture of many colours: refused with its count, or reduced to 16 with --quantize,
// each pixel near its colour, and loaded by the installer.
TEST_F(Formtool, QuantizeReducesAPictureTo16Colours)
{
    Picture gradient;
    gradient.width = 640;
    gradient.height = 400;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            gradient.rgb.insert(gradient.rgb.end(),
                                {uint8_t(x * 255 / 639), uint8_t(y * 255 / 399), uint8_t(96)});
    ASSERT_TRUE(write_png(path("many.png"), gradient));
    int status = 0;
    std::string output = formtool("pack " + path("many.frm") + " " + path("many.png"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("colours, more than 16"), std::string::npos) << output;
    EXPECT_NE(output.find("--quantize"), std::string::npos) << output;

    output = formtool("pack --quantize " + path("MANY.FRM") + " " + path("many.png"), &status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(installer_loads(dir_, "MANY.FRM"));
    output = formtool("unpack " + path("MANY.FRM") + " " + path("back"), &status);
    ASSERT_EQ(status, 0) << output;
    IndexedPng back;
    ASSERT_TRUE(load_indexed_png(path("back_000.png"), &back));
    ASSERT_EQ(back.width, 640);
    ASSERT_EQ(back.height, 400);
    // Dithered 16 colours over a two-way gradient: near on average, never far off.
    double total_error = 0;
    int worst = 0;
    for (size_t p = 0; p < back.indices.size(); p++) {
        const auto& c = back.palette[back.indices[p]];
        int error = std::abs(c[0] - gradient.rgb[3 * p]) + std::abs(c[1] - gradient.rgb[3 * p + 1]) +
                    std::abs(c[2] - gradient.rgb[3 * p + 2]);
        total_error += error;
        worst = std::max(worst, error);
    }
    EXPECT_LT(total_error / double(back.indices.size()), 60.0);
    EXPECT_LT(worst, 200);
    std::vector<int> used(16, 0);
    for (uint8_t index : back.indices)
        used[index]++;
    EXPECT_GT(std::count_if(used.begin(), used.end(), [](int n) { return n > 0; }), 8);
    // The picture takes none of the texts' indices; they keep the guide's colours.
    const struct { int index; std::array<uint8_t, 3> colour; } texts[] = {
        {0, {0, 0, 0}}, {12, {255, 85, 85}}, {14, {255, 255, 85}}, {15, {255, 255, 255}}};
    for (const auto& t : texts) {
        EXPECT_EQ(used[t.index], 0) << t.index;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(back.palette[t.index][k], through_6bit(t.colour[k])) << t.index;
    }
}

// Each text's contrast on its own box of image 0: the same table in info, and the texts
// under 3:1 named by pack. Here black everywhere but a white folder field.
TEST_F(Formtool, ContrastOfEachTextOnItsBox)
{
    Picture art;
    art.width = 640;
    art.height = 400;
    art.palette.assign(16, png_color{0, 0, 0});
    art.palette[12] = {255, 85, 85};
    art.palette[14] = {255, 255, 85};
    art.palette[15] = {255, 255, 255};
    art.indices.assign(640 * 400, 0);
    for (int y = 321; y < 337; y++)
        for (int x = 208; x < 528; x++)
            art.indices[size_t(y) * 640 + size_t(x)] = 15;
    ASSERT_TRUE(write_png(path("art.png"), art));
    int status = 0;
    std::string packed = formtool("pack " + path("ART.FRM") + " " + path("art.png"), &status);
    ASSERT_EQ(status, 0) << packed;
    std::string info = formtool("info " + path("ART.FRM"), &status);
    ASSERT_EQ(status, 0) << info;
    const struct { const char* line; bool poor; } lines[] = {
        {"help and message text: index 15 on its box, 21.0:1", false},
        {"drive field: index 15 on its box, 21.0:1", false},
        {"folder field: index 15 on its box, 1.0:1", true},
        {"cursor in the drive field: index 0 on its box, 1.0:1", true},
        {"cursor in the folder field: index 0 on its box, 21.0:1", false},
    };
    for (const auto& l : lines) {
        std::string shown = std::string(l.poor ? "      note: " : "      ") + l.line + (l.poor ? ", under 3:1" : "");
        EXPECT_NE(("\n" + info + "\n").find("\n" + shown + "\n"), std::string::npos) << shown << "\n" << info;
        EXPECT_EQ(packed.find(path("art.png") + ": note: " + l.line + ", under 3:1") != std::string::npos, l.poor)
            << l.line << "\n" << packed;
    }
}

// The guide: a 640 x 400 picture of 16 colours that packs as image 0, with the places
// of screen/layout.h outlined in the indices the installer draws them in.
TEST_F(Formtool, TemplateShowsWhereTheInstallerDraws)
{
    int status = 0;
    std::string output = formtool("template " + path("guide.png"), &status);
    ASSERT_EQ(status, 0) << output;
    IndexedPng guide;
    ASSERT_TRUE(load_indexed_png(path("guide.png"), &guide));
    ASSERT_EQ(guide.width, 640);
    ASSERT_EQ(guide.height, 400);
    auto at = [&](int x, int y) { return int(guide.indices[size_t(y) * 640 + size_t(x)]); };
    EXPECT_EQ(at(200, 180), 15) << "panel corner";
    EXPECT_EQ(at(407, 259), 15) << "panel's far corner";
    EXPECT_EQ(at(200, 280), 11) << "bar 1";
    EXPECT_EQ(at(200, 335), 11) << "bar 2's last row";
    EXPECT_EQ(at(527, 281), 12) << "field 0's far corner";
    EXPECT_EQ(at(527, 336), 12) << "field 1's last row";
    // Hatching only in the rows install_ega leaves out.
    int hatched_below = 0, hatched_above = 0;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            (y >= 350 ? hatched_below : hatched_above) += at(x, y) == 4;
    EXPECT_GT(hatched_below, 1000);
    EXPECT_LT(hatched_above, 1000);   // only the swatch of index 4 above
    output = formtool("pack " + path("GUIDE.FRM") + " " + path("guide.png"), &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(installer_loads(dir_, "GUIDE.FRM"));
}

void put_u32(std::string* file, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        (*file)[at + size_t(i)] = char(v >> (8 * i));
}

// formtool info and unpack accept exactly what the installer loads, and say why not or
// what a loadable file will look like.
TEST_F(Formtool, AcceptsExactlyWhatTheInstallerLoads)
{
    ASSERT_TRUE(write_png(path("a.png"), indexed_picture(640, 400)));
    ASSERT_TRUE(write_png(path("b.png"), indexed_picture(24, 4)));
    int status = 0;
    formtool("pack " + path("good.frm") + " " + path("a.png") + " " + path("b.png"), &status);
    ASSERT_EQ(status, 0);
    const std::string good = read_file(path("good.frm"));
    const uint32_t second = read_le32(reinterpret_cast<const uint8_t*>(good.data()) + 24);
    auto with = [&](auto change) {
        std::string file = good;
        change(&file);
        return file;
    };
    struct Case {
        const char* name;
        std::string file;
        bool loads;
        const char* says;
    } cases[] = {
        {"sound", good, true, "2 images"},
        {"magic in small letters",
         with([](std::string* f) { f->replace(0, 15, "brisklo" "omfrm1.0"); }), true, "2 images"},
        {"wrong magic", with([](std::string* f) { (*f)[3] = 'X'; }), false, "magic"},
        {"16th magic byte", with([](std::string* f) { (*f)[15] = '!'; }), false, "magic"},
        {"short directory", good.substr(0, 700), false, "directory is cut short"},
        {"offsets out of order",
         with([&](std::string* f) { put_u32(f, 20, second); put_u32(f, 24, 1044); }), false,
         "image 0"},
        {"offset inside the header", with([](std::string* f) { put_u32(f, 20, 8); }), false,
         "inside the header"},
        {"offset past the end",
         with([&](std::string* f) { put_u32(f, 24, uint32_t(f->size() + 9)); }), false,
         "end of the file"},
        {"negative packed length",
         with([&](std::string* f) { put_u32(f, 24, 1044 + 30); }), false, "negative packed length"},
        {"memory size below a palette", with([](std::string* f) { put_u32(f, 1044, 40); }), false,
         "memory size"},
        {"runs overflow",
         with([&](std::string* f) { put_u32(f, 1044, 48 + 4 + 8); }), false, "overflow"},
        {"bitmap larger than its block",
         with([&](std::string* f) { (*f)[second + 52 + 2] = 9; }), false, "larger than"},
        {"count negative", with([](std::string* f) { (*f)[17] = char(0x80); }), false,
         "image count"},
        {"count 0", with([](std::string* f) { (*f)[16] = 0; }), false, "no image 0"},
        {"count past 256", with([](std::string* f) { (*f)[17] = 1; }), false, "image count"},
        // Loaded by the installer, with what it will show noted.
        {"palette above 6 bits", with([](std::string* f) { (*f)[1044 + 4 + 5] = char(64); }), true,
         "above 63"},
        {"truncated", good.substr(0, good.size() - 10), true, "truncated"},
        {"empty file", std::string(), false, "magic"},
    };
    for (const Case& c : cases) {
        write_file(path("CASE.FRM"), c.file);
        EXPECT_EQ(installer_loads(dir_, "CASE.FRM"), c.loads) << c.name;
        for (const char* command : {"info ", "unpack "}) {
            std::string arguments = command + path("CASE.FRM");
            if (command[0] == 'u')
                arguments += " " + path("case");
            std::string output = formtool(arguments, &status);
            EXPECT_EQ(status, c.loads ? 0 : 1) << c.name << " " << command << output;
            if (!c.loads) {
                EXPECT_NE(output.find("formtool: "), std::string::npos) << c.name << ": " << output;
            }
            // Both name the fault and the notes; the listing itself is info's alone.
            bool listing = c.loads && std::string(c.says) == "2 images";
            if (command[0] == 'i' || !listing) {
                EXPECT_NE(output.find(c.says), std::string::npos) << c.name << ": " << output;
            }
        }
    }
    formtool("info " + path("missing.frm"), &status);
    EXPECT_EQ(status, 1);
}

// A level above 63 unpacks as the installer shows it: at full strength.
TEST_F(Formtool, UnpackShowsHighLevelsAtFullStrength)
{
    ASSERT_TRUE(write_png(path("a.png"), indexed_picture(640, 400)));
    int status = 0;
    formtool("pack " + path("f.frm") + " " + path("a.png"), &status);
    ASSERT_EQ(status, 0);
    std::string file = read_file(path("f.frm"));
    file[1044 + 4 + 3 * 2 + 1] = char(200);   // green of colour 2
    write_file(path("f.frm"), file);
    std::string output = formtool("unpack " + path("f.frm") + " " + path("out"), &status);
    ASSERT_EQ(status, 0) << output;
    IndexedPng back;
    ASSERT_TRUE(load_indexed_png(path("out_000.png"), &back));
    EXPECT_EQ(back.palette[2][1], 255);
}

// An output the disk does not take whole (here past a file-size limit, with its signal
// ignored so that the write fails) is not left behind, under its name or another; an
// existing file of that name keeps what it held.
TEST_F(Formtool, OutputsAreWrittenWholeOrNotAtAll)
{
    ASSERT_TRUE(write_png(path("screen.png"), indexed_picture(640, 400)));
    ASSERT_TRUE(write_file(path("old.frm"), "old"));
    for (const char* command : {"pack OLD", "pack NEW", "template NEW"}) {
        std::string c = command;
        std::string out = path(c.substr(c.size() - 3) == "OLD" ? "old.frm" : "new.out");
        std::string arguments = c.substr(0, c.find(' ')) + " " + out;
        if (c.rfind("pack", 0) == 0) arguments += " " + path("screen.png");
        std::string output;
        // 2 blocks: 1 KB or 2 KB, as the shell counts them; every output here is larger.
        int status = run_with_file_size_limit(2, bin_path("formtool") + " " + arguments, &output);
        EXPECT_NE(status, 0) << command << output;
        EXPECT_NE(output.find("could not be written"), std::string::npos) << command << output;
        EXPECT_FALSE(file_exists(path("new.out"))) << command;
    }
    EXPECT_EQ(read_file(path("old.frm")), "old");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 2) << "a temporary file was left behind";
}

// Inputs that declare more than they hold, or never end, are refused by what their format
// can hold, before memory is taken for them: under a limit of 1 GB of address space each
// ends with a message and status 1, not with the runtime's abort, and nothing is allocated
// for the size a chunk declares.
TEST_F(Formtool, RefusesBombsAndEndlessInputsWithinMemory)
{
    // A signature, the header and the start of the pixel data, which is never reached.
    const std::string bomb("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\xff\xff\x00\x00\xff\xff"
                           "\x08\x00\x00\x00\x00\x93\x6e\x86\x8c\x00\x00\x00\x00IDAT", 41);
    // A 640x400 header, then a text chunk that declares 2 GB.
    const std::string long_chunk("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x02\x80\x00\x00\x01\x90"
                                 "\x08\x00\x00\x00\x00\x1b\x98\x8e\xf9\x7f\xff\xff\xfftEXt", 41);
    ASSERT_TRUE(write_file(path("bomb.png"), bomb));
    ASSERT_TRUE(write_file(path("chunk.png"), long_chunk));
    // A file far longer than any form file, of which only the first bytes are on disk.
    ASSERT_TRUE(write_file(path("huge.frm"), ""));
    std::filesystem::resize_file(path("huge.frm"), uint64_t(1) << 30);
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"pack " + path("f.frm") + " " + path("bomb.png"), "65535 x 65535 is larger than a form image can be"},
        {"pack " + path("f.frm") + " " + path("chunk.png"), "not a readable PNG file"},
        {"info " + path("huge.frm"), "huge.frm: holds more than 134232084 bytes, more than a form file can hold"},
        {"unpack " + path("huge.frm") + " " + path("out"), "more than a form file can hold"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(run_with_memory_limit(1 << 20, bin_path("formtool") + " " + c.arguments, &output), 1)
            << c.arguments << ": " << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << ": " << output;
        EXPECT_EQ(output.find("memory"), std::string::npos) << c.arguments << ": " << output;
    }
    EXPECT_FALSE(file_exists(path("f.frm")));
}

TEST_F(Formtool, UsageErrorsExit2)
{
    for (const char* arguments : {"", "pack", "pack out.frm", "unpack in.frm", "info",
                                  "info a b", "explode x.frm"}) {
        int status = 0;
        std::string output = formtool(arguments, &status);
        EXPECT_EQ(status, 2) << arguments;
        EXPECT_NE(output.find("usage: formtool"), std::string::npos) << arguments;
    }
}

// The installer's loader reads formtool's output: every image, its palette and its planes.
TEST_F(Formtool, LoaderReadsWhatItPacks)
{
    Picture screen = indexed_picture(640, 400);
    Picture first = indexed_picture(644, 3);   // 81 row bytes
    Picture second = indexed_picture(40, 9);
    ASSERT_TRUE(write_png(path("s.png"), screen));
    ASSERT_TRUE(write_png(path("a.png"), first));
    ASSERT_TRUE(write_png(path("b.png"), second));
    int status = 0;
    formtool("pack " + path("F.FRM") + " " + path("s.png") + " " + path("a.png") + " " +
                 path("b.png"), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(host_map_drive('C', dir_.c_str()), 0);
    ASSERT_EQ(host_set_current_drive('C'), 0);
    host_set_memory_budget(600 * 1024);
    FormDirectory directory{};
    ASSERT_EQ(open_form(&directory, "F.FRM"), 1);
    ASSERT_EQ(directory.image_count, 3);
    for (int index : {2, 0, 1}) {
        const Picture& picture = index == 0 ? screen : index == 1 ? first : second;
        uint8_t* block = nullptr;
        ASSERT_EQ(load_form_image(&directory, int16_t(index), &block), 1);
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(block[3 * i], (picture.palette[size_t(i)].red * 63 + 127) / 255);
            EXPECT_EQ(block[3 * i + 2], (picture.palette[size_t(i)].blue * 63 + 127) / 255);
        }
        const uint8_t* bitmap = block + 48;
        int width = read_le16(bitmap), height = read_le16(bitmap + 2);
        ASSERT_EQ(width, picture.width);
        ASSERT_EQ(height, picture.height);
        int row_bytes = (width >> 3) + ((width >> 2) & 1);
        int wrong = 0;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int colour = 0;
                for (int p = 0; p < 4; p++)
                    if (bitmap[4 + p * row_bytes * height + y * row_bytes + x / 8] & (0x80 >> (x % 8)))
                        colour |= 1 << p;
                wrong += colour != picture.indices[size_t(y) * size_t(width) + size_t(x)];
            }
        }
        EXPECT_EQ(wrong, 0) << index;
        dos_release_memory(block);
    }
    dos_close_file(directory.handle);
    host_unmap_all_drives();
}

}  // namespace
