// formtool run as a program: packing PNG pictures, unpacking and listing form files,
// refusing damaged ones, and the loader reading what it packs.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/little_endian.h"
#include "screen/form.h"
#include "support/test_support.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;              // indexed pictures
    std::vector<uint8_t> rgb;                  // RGB pictures, 3 bytes a pixel
    std::vector<png_color> palette;
};

bool write_png(const std::string& path, const Picture& picture)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    bool indexed = !picture.palette.empty();
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed)
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    png_write_info(png, info);
    size_t row = size_t(picture.width) * (indexed ? 1 : 3);
    const uint8_t* data = indexed ? picture.indices.data() : picture.rgb.data();
    for (int y = 0; y < picture.height; y++)
        png_write_row(png, data + row * size_t(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return true;
}

// Reads an indexed PNG as its palette and one index a pixel.
bool read_indexed_png(const std::string& path, Picture* picture)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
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
    picture->width = int(png_get_image_width(png, info));
    picture->height = int(png_get_image_height(png, info));
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    picture->palette.assign(entries, entries + count);
    png_set_packing(png);
    png_read_update_info(png, info);
    picture->indices.resize(size_t(picture->width) * size_t(picture->height));
    for (int y = 0; y < picture->height; y++)
        png_read_row(png, picture->indices.data() + size_t(y) * size_t(picture->width), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return indexed;
}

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
    ASSERT_TRUE(write_png(path("indexed.png"), indexed));
    ASSERT_TRUE(write_png(path("rgb.png"), rgb));
    int status = 0;
    std::string output = formtool("pack " + path("two.frm") + " " + path("indexed.png") + " " +
                                      path("rgb.png"), &status);
    ASSERT_EQ(status, 0) << output;
    output = formtool("unpack " + path("two.frm") + " " + path("out"), &status);
    ASSERT_EQ(status, 0) << output;

    Picture back;
    ASSERT_TRUE(read_indexed_png(path("out_000.png"), &back));
    ASSERT_EQ(back.width, 20);
    ASSERT_EQ(back.height, 7);
    EXPECT_EQ(back.indices, indexed.indices);
    ASSERT_EQ(back.palette.size(), 16u);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(back.palette[size_t(i)].red, through_6bit(indexed.palette[size_t(i)].red)) << i;
        EXPECT_EQ(back.palette[size_t(i)].green, through_6bit(indexed.palette[size_t(i)].green)) << i;
        EXPECT_EQ(back.palette[size_t(i)].blue, through_6bit(indexed.palette[size_t(i)].blue)) << i;
    }

    // The RGB picture's colours are numbered in the order they first appear.
    ASSERT_TRUE(read_indexed_png(path("out_001.png"), &back));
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
        const png_color& c = back.palette[back.indices[p]];
        EXPECT_EQ(c.red, through_6bit(rgb.rgb[p * 3]));
        EXPECT_EQ(c.green, through_6bit(rgb.rgb[p * 3 + 1]));
        EXPECT_EQ(c.blue, through_6bit(rgb.rgb[p * 3 + 2]));
    }
}

TEST_F(Formtool, InfoListsTheDirectory)
{
    ASSERT_TRUE(write_png(path("a.png"), indexed_picture(20, 7)));
    ASSERT_TRUE(write_png(path("b.png"), rgb_picture(640, 3, 4)));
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
    snprintf(first_row, sizeof first_row, "%5d %10d %10u %10d  20 x 7", 0, 1044,
             second - 1044 - 52, 48 + 4 + 4 * 3 * 7);
    snprintf(second_row, sizeof second_row, "%5d %10u %10zu %10d  640 x 3", 1, second,
             file.size() - second - 52, 48 + 4 + 4 * 80 * 3);
    EXPECT_NE(output.find(first_row), std::string::npos) << output;
    EXPECT_NE(output.find(second_row), std::string::npos) << output;
}

TEST_F(Formtool, RefusesPicturesAFormCannotHold)
{
    Picture too_many = rgb_picture(17, 2, 17);
    Picture high_index = indexed_picture(8, 2);
    high_index.palette.resize(20, png_color{1, 2, 3});
    high_index.indices[3] = 16;
    Picture stray_pixels = indexed_picture(642, 1);
    struct Case {
        const char* name;
        Picture picture;
        const char* says;
    } cases[] = {
        {"17 colours", too_many, "more than 16 colours"},
        {"index 16", high_index, "colour index 16"},
        {"width 642", stray_pixels, "width 642"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_png(path("in.png"), c.picture));
        int status = 0;
        std::string output = formtool("pack " + path("out.frm") + " " + path("in.png"), &status);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.name << ": " << output;
    }
}

void put_u32(std::string* file, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        (*file)[at + size_t(i)] = char(v >> (8 * i));
}

TEST_F(Formtool, DamagedFormFilesGetAMessageAndStatus1)
{
    ASSERT_TRUE(write_png(path("a.png"), indexed_picture(16, 4)));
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
        const char* says;
    } cases[] = {
        {"wrong magic", with([](std::string* f) { (*f)[3] = 'X'; }), "magic"},
        {"16th magic byte", with([](std::string* f) { (*f)[15] = '!'; }), "magic"},
        {"short directory", good.substr(0, 700), "directory"},
        {"offsets out of order",
         with([&](std::string* f) { put_u32(f, 20, second); put_u32(f, 24, 1044); }), "image 0"},
        {"offset past the end",
         with([&](std::string* f) { put_u32(f, 24, uint32_t(f->size() + 9)); }), "end of the file"},
        {"negative packed length",
         with([&](std::string* f) { put_u32(f, 24, 1044 + 30); }), "negative packed length"},
        {"runs overflow",
         with([&](std::string* f) { put_u32(f, 1044, 48 + 4 + 8); }), "overflow"},
        {"palette above 6 bits", with([](std::string* f) { (*f)[1044 + 4 + 5] = char(64); }),
         "level 64"},
        {"truncated", good.substr(0, good.size() - 10), "truncated"},
        {"count out of range", with([](std::string* f) { (*f)[17] = char(0x80); }), "image count"},
        {"empty file", std::string(), "magic"},
    };
    for (const Case& c : cases) {
        write_file(path("bad.frm"), c.file);
        for (const char* command : {"info ", "unpack "}) {
            std::string arguments = command + path("bad.frm");
            if (command[0] == 'u')
                arguments += " " + path("bad");
            std::string output = formtool(arguments, &status);
            EXPECT_EQ(status, 1) << c.name << " " << command << output;
            EXPECT_NE(output.find("formtool: "), std::string::npos) << c.name << ": " << output;
            EXPECT_NE(output.find(c.says), std::string::npos) << c.name << ": " << output;
        }
    }
    formtool("info " + path("missing.frm"), &status);
    EXPECT_EQ(status, 1);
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
    Picture first = indexed_picture(644, 3);   // 81 row bytes
    Picture second = indexed_picture(40, 9);
    ASSERT_TRUE(write_png(path("a.png"), first));
    ASSERT_TRUE(write_png(path("b.png"), second));
    int status = 0;
    formtool("pack " + path("F.FRM") + " " + path("a.png") + " " + path("b.png"), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(host_map_drive('C', dir_.c_str()), 0);
    ASSERT_EQ(host_set_current_drive('C'), 0);
    host_set_memory_budget(600 * 1024);
    FormDirectory directory{};
    ASSERT_EQ(open_form(&directory, "F.FRM"), 1);
    ASSERT_EQ(directory.image_count, 2);
    for (int index : {1, 0}) {
        const Picture& picture = index == 0 ? first : second;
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
