// The form loader against real form files in a mapped folder: the magic, the directory,
// where each image ends, the run-length decoder's pieces, and the refusal of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "platform/common/little_endian.h"
#include "screen/form.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put_u16(Bytes* out, size_t at, uint32_t v) { write_le16(out->data() + at, uint16_t(v)); }
void put_u32(Bytes* out, size_t at, uint32_t v) { write_le32(out->data() + at, v); }

struct TestImage {
    int32_t memory_size;
    Bytes palette;  // 48 bytes
    Bytes packed;
};

// A palette whose bytes say which image they belong to.
Bytes palette_for(int image)
{
    Bytes palette(48);
    for (int i = 0; i < 48; i++)
        palette[size_t(i)] = uint8_t((image * 7 + i) % 64);
    return palette;
}

// Packs bytes as literals where they allow it and as runs of 1 where they do not.
Bytes pack_literal(const Bytes& raw)
{
    Bytes out;
    for (uint8_t b : raw) {
        if (b >= 0xC0)
            out.push_back(0xC1);
        out.push_back(b);
    }
    return out;
}

// A PlanarBitmap of width x height whose plane bytes count up from `seed`.
Bytes bitmap_bytes(int width, int height, int row_bytes, int seed)
{
    Bytes bitmap(4 + 4 * size_t(row_bytes) * size_t(height));
    put_u16(&bitmap, 0, uint32_t(width));
    put_u16(&bitmap, 2, uint32_t(height));
    for (size_t i = 4; i < bitmap.size(); i++)
        bitmap[i] = uint8_t(seed + i * 13);
    return bitmap;
}

TestImage image_of(const Bytes& bitmap, int number)
{
    return TestImage{int32_t(48 + bitmap.size()), palette_for(number), pack_literal(bitmap)};
}

// A whole form file: magic, count, directory, images one after another.
Bytes form_file(const std::vector<TestImage>& images, int count = -1,
                const char* magic = "BriskLoomFRM1.0")
{
    Bytes file(1044, 0);
    memcpy(file.data(), magic, 16);
    put_u16(&file, 16, uint32_t(count < 0 ? int(images.size()) : count));
    put_u16(&file, 18, 0xBEEF);  // not read: the loader keeps the handle here
    for (size_t i = 0; i < images.size(); i++) {
        put_u32(&file, 20 + 4 * i, uint32_t(file.size()));
        size_t at = file.size();
        file.resize(at + 4);
        put_u32(&file, at, uint32_t(images[i].memory_size));
        file.insert(file.end(), images[i].palette.begin(), images[i].palette.end());
        file.insert(file.end(), images[i].packed.begin(), images[i].packed.end());
    }
    return file;
}

class FormLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = make_temp_dir("form");
        ASSERT_EQ(host_map_drive('C', folder_.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('C'), 0);
        host_set_memory_budget(600 * 1024);
    }

    void TearDown() override
    {
        if (directory_.handle != 0)
            dos_close_file(directory_.handle);
        host_unmap_all_drives();
    }

    int open(const Bytes& file)
    {
        write_file(folder_ + "/TEST.FRM", std::string(file.begin(), file.end()));
        return open_form(&directory_, "TEST.FRM");
    }

    // Loads an image and hands back its block's bytes; the block is released again.
    bool load(int index, size_t length, Bytes* contents)
    {
        uint8_t* block = nullptr;
        if (load_form_image(&directory_, int16_t(index), &block) != 1)
            return false;
        contents->assign(block, block + length);
        dos_release_memory(block);
        return true;
    }

    std::string folder_;
    FormDirectory directory_{};
};

TEST_F(FormLoader, MagicIsComparedWithoutCaseAndNeedsItsZeroByte)
{
    struct Case {
        const char* magic;
        int opens;
    } cases[] = {
        {"BriskLoomFRM1.0", 1},
        {"brisklo" "omfrm1.0", 1},
        {"BRISKLOOMFRM1.0", 1},
        {"BriskLoomFRM1.1", 0},
        {"BriskLoomFRM1.0X", 0},   // the 16th byte is not zero
    };
    Bytes bitmap = bitmap_bytes(8, 1, 1, 0);
    for (const Case& c : cases) {
        char magic[17] = {};
        memcpy(magic, c.magic, strlen(c.magic));
        directory_ = FormDirectory{};
        Bytes file = form_file({image_of(bitmap, 0)}, -1, magic);
        EXPECT_EQ(open(file), c.opens) << c.magic;
        if (c.opens) {
            EXPECT_EQ(directory_.image_count, 1);
            EXPECT_NE(directory_.handle, 0);
            EXPECT_EQ(directory_.offsets[0], 1044u);
            dos_close_file(directory_.handle);
        }
        directory_ = FormDirectory{};
    }
    EXPECT_EQ(open_form(&directory_, "MISSING.FRM"), 0);
}

TEST_F(FormLoader, LoadsPaletteAndBitmapIntoOneBlock)
{
    Bytes bitmap = bitmap_bytes(16, 3, 2, 5);
    ASSERT_EQ(open(form_file({image_of(bitmap, 4)})), 1);
    uint32_t free_before = host_memory_free();
    Bytes contents;
    ASSERT_TRUE(load(0, 48 + bitmap.size(), &contents));
    EXPECT_EQ(Bytes(contents.begin(), contents.begin() + 48), palette_for(4));
    EXPECT_EQ(Bytes(contents.begin() + 48, contents.end()), bitmap);
    EXPECT_EQ(host_memory_free(), free_before);
}

TEST_F(FormLoader, ImageCountLimitsWhatLoads)
{
    Bytes bitmap = bitmap_bytes(8, 1, 1, 0);
    ASSERT_EQ(open(form_file({image_of(bitmap, 0)}, 0)), 1);
    Bytes contents;
    EXPECT_FALSE(load(0, 1, &contents));
    dos_close_file(directory_.handle);

    ASSERT_EQ(open(form_file({image_of(bitmap, 0), image_of(bitmap, 1)})), 1);
    EXPECT_TRUE(load(1, 1, &contents));
    EXPECT_FALSE(load(2, 1, &contents));
    EXPECT_FALSE(load(-1, 1, &contents));
    dos_close_file(directory_.handle);

    // A count beyond the 256 offsets of the directory loads none of the images past them.
    ASSERT_EQ(open(form_file({image_of(bitmap, 0)}, 300)), 1);
    struct {
        FormDirectory directory;
        uint32_t behind[50];
    } held{directory_, {}};
    for (uint32_t& word : held.behind)
        word = 1044;
    EXPECT_TRUE(load(0, 1, &contents));
    uint8_t* block = nullptr;
    EXPECT_EQ(load_form_image(&held.directory, 256, &block), 0);
    EXPECT_EQ(load_form_image(&held.directory, 299, &block), 0);
    EXPECT_EQ(block, nullptr);
}

// The last image ends where the file ends; the bitmap's final bytes are only there if the
// loader read up to the end of the file.
TEST_F(FormLoader, LastImageAndImage255RunToTheEndOfTheFile)
{
    for (int count : {3, 256}) {
        std::vector<TestImage> images;
        std::vector<Bytes> bitmaps;
        for (int i = 0; i < count; i++) {
            bitmaps.push_back(bitmap_bytes(16, 2, 2, i));
            images.push_back(image_of(bitmaps.back(), i));
        }
        Bytes file = form_file(images);
        // A word right behind the directory, where a 257th offset would lie, must not
        // cut image 255 short.
        struct {
            FormDirectory directory;
            uint32_t behind;
        } held{};
        write_file(folder_ + "/TEST.FRM", std::string(file.begin(), file.end()));
        ASSERT_EQ(open_form(&held.directory, "TEST.FRM"), 1);
        held.behind = held.directory.offsets[count - 1] + 52 + 2;
        for (int i : {0, count - 2, count - 1}) {
            Bytes contents;
            uint8_t* block = nullptr;
            ASSERT_EQ(load_form_image(&held.directory, int16_t(i), &block), 1) << i;
            contents.assign(block, block + 48 + bitmaps[size_t(i)].size());
            dos_release_memory(block);
            EXPECT_EQ(Bytes(contents.begin() + 48, contents.end()), bitmaps[size_t(i)]) << i;
            EXPECT_EQ(Bytes(contents.begin(), contents.begin() + 48), palette_for(i)) << i;
        }
        dos_close_file(held.directory.handle);
    }
}

// unpack_rle on a file holding only packed data, read from its start.
class RunLengthDecoder : public FormLoader {
protected:
    int unpack(const Bytes& packed, int32_t length, Bytes* out, size_t capacity)
    {
        write_file(folder_ + "/PACKED.BIN", std::string(packed.begin(), packed.end()));
        uint16_t handle = dos_open_file("PACKED.BIN");
        EXPECT_NE(handle, 0);
        // Guard bytes behind the capacity show any write past it.
        out->assign(capacity + 64, 0xEE);
        int result = unpack_rle(handle, length, out->data(), uint32_t(capacity));
        dos_close_file(handle);
        return result;
    }
};

TEST_F(RunLengthDecoder, DecodesRunsLiteralsAndPieceBoundaries)
{
    Bytes straddle(8191, 0x21);
    straddle.push_back(0xC4);  // the run byte ends the first 8,192-byte piece
    straddle.push_back(0x09);  // its value begins the second
    straddle.push_back(0x22);
    Bytes straddle_out(8191 + 5, 0x09);
    std::fill(straddle_out.begin(), straddle_out.begin() + 8191, 0x21);
    straddle_out.back() = 0x22;

    Bytes whole_pieces;  // exactly two pieces of literals
    for (int i = 0; i < 16384; i++)
        whole_pieces.push_back(uint8_t(i % 0xC0));

    Bytes long_run_out(63, 0x07);
    long_run_out.push_back(0xC0);

    struct Case {
        const char* name;
        Bytes packed;
        Bytes expected;
    } cases[] = {
        {"literals", {0x00, 0x41, 0xBF}, {0x00, 0x41, 0xBF}},
        {"count 0 swallows its value", {0xC0, 0x55, 0x01}, {0x01}},
        {"0xFF writes 63", {0xFF, 0x07, 0xC1, 0xC0}, long_run_out},
        {"run byte at the end is dropped", {0x01, 0xC3}, {0x01}},
        {"run across two pieces", straddle, straddle_out},
        {"length a multiple of 8192", whole_pieces, whole_pieces},
    };
    for (const Case& c : cases) {
        Bytes out;
        size_t capacity = c.expected.size() + 10;
        ASSERT_EQ(unpack(c.packed, int32_t(c.packed.size()), &out, capacity), 1) << c.name;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + ptrdiff_t(c.expected.size())), c.expected)
            << c.name;
        EXPECT_EQ(out[c.expected.size()], 0xEE) << c.name << ": wrote past its output";
    }
}

TEST_F(RunLengthDecoder, StopsAtItsCapacityAndAtShortData)
{
    struct Case {
        const char* name;
        Bytes packed;
        int32_t length;
        size_t capacity;
    } cases[] = {
        {"run past the capacity", {0x01, 0xCA, 0x05}, 3, 8},
        {"literal past the capacity", {1, 2, 3, 4}, 4, 3},
        {"file shorter than the length", {1, 2, 3}, 10, 16},
        {"negative length", {1, 2, 3}, -1, 16},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(unpack(c.packed, c.length, &out, c.capacity), 0) << c.name;
        for (size_t i = c.capacity; i < out.size(); i++)
            ASSERT_EQ(out[i], 0xEE) << c.name << ": wrote past its capacity";
    }
}

// A block of floor(U / 16) + 1 paragraphs holds the bitmap only when its row bytes are
// (width >> 3) + ((width >> 2) & 1): with one byte a row less it must be refused.
TEST_F(FormLoader, BitmapHeaderIsCheckedAgainstTheBlockByRowBytes)
{
    struct Case {
        int width;
        int row_bytes;
    } cases[] = {{640, 80}, {644, 81}, {642, 80}, {4, 1}, {3, 0}};
    for (const Case& c : cases) {
        const int height = 4;
        Bytes fitting = bitmap_bytes(c.width, height, c.row_bytes, 1);
        Bytes short_block = fitting;
        TestImage too_small = image_of(short_block, 1);
        too_small.memory_size -= 4 * height;   // the block of a row byte less
        ASSERT_EQ(open(form_file({image_of(fitting, 0), too_small})), 1);
        Bytes contents;
        EXPECT_TRUE(load(0, 48 + fitting.size(), &contents)) << c.width;
        if (c.row_bytes > 0) {
            EXPECT_FALSE(load(1, 48, &contents)) << c.width;
        }
        dos_close_file(directory_.handle);
        directory_ = FormDirectory{};
    }
}

TEST_F(FormLoader, DamagedImagesAreRefusedWithoutTouchingMemory)
{
    Bytes bitmap = bitmap_bytes(16, 2, 2, 3);
    TestImage good = image_of(bitmap, 0);
    auto with = [&](auto change) {
        Bytes file = form_file({good, good});
        change(&file);
        return file;
    };
    const size_t second = 1044 + 52 + good.packed.size();
    struct Case {
        const char* name;
        Bytes file;
        int index;
    } cases[] = {
        {"image shorter than 52 bytes",
         with([](Bytes* f) { put_u32(f, 24, 1044 + 20); }), 0},
        {"offsets out of order",
         with([&](Bytes* f) { put_u32(f, 20, uint32_t(second)); put_u32(f, 24, 1044); }), 0},
        {"offset inside the header", with([](Bytes* f) { put_u32(f, 20, 4); }), 0},
        {"next image past the end of the file",
         with([](Bytes* f) { put_u32(f, 24, uint32_t(f->size() + 10)); }), 0},
        {"image past the end of the file",
         with([](Bytes* f) { put_u32(f, 24, uint32_t(f->size() + 10)); }), 1},
        {"file cut inside the image",
         with([&](Bytes* f) { f->resize(1044 + 52 + 5); }), 0},
        {"memory size negative",
         with([](Bytes* f) { put_u32(f, 1044, 0xFFFFFFF0u); }), 0},
        {"memory size below a palette",
         with([](Bytes* f) { put_u32(f, 1044, 40); }), 0},
        {"runs overflow the block",
         with([&](Bytes* f) { put_u32(f, 1044, 48 + 4 + 8); }), 0},
        {"bitmap header larger than its block",
         with([&](Bytes* f) { (*f)[1044 + 52 + 2] = 9; }), 0},
        {"plane of 65,536 bytes",
         with([&](Bytes* f) {
             put_u32(f, 1044, 48 + 4 + 4 * 65600);
             (*f)[1044 + 52] = 0x80;   // width 640
             (*f)[1044 + 52 + 1] = 0x02;
             (*f)[1044 + 52 + 2] = 0x34;  // height 820
             (*f)[1044 + 52 + 3] = 0x03;
         }), 0},
        {"directory cut short", with([](Bytes* f) { f->resize(600); }), 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(open(c.file), 1) << c.name;
        uint32_t free_before = host_memory_free();
        uint8_t sentinel = 0;
        uint8_t* block = &sentinel;
        EXPECT_EQ(load_form_image(&directory_, int16_t(c.index), &block), 0) << c.name;
        EXPECT_EQ(block, &sentinel) << c.name;
        EXPECT_EQ(host_memory_free(), free_before) << c.name;
        dos_close_file(directory_.handle);
        directory_ = FormDirectory{};
    }
}

// A read that fails, with no critical-error handler to retry it, refuses the image; the
// next load seeks afresh and succeeds.
TEST_F(FormLoader, ReadErrorRefusesTheImage)
{
    Bytes bitmap = bitmap_bytes(640, 30, 80, 2);   // 9,604 bitmap bytes: two input pieces
    ASSERT_EQ(open(form_file({image_of(bitmap, 0)})), 1);
    uint32_t free_before = host_memory_free();
    uint8_t sentinel = 0;
    uint8_t* block = &sentinel;
    host_inject_fault('C', HOST_OP_READ, 1, 11);
    EXPECT_EQ(load_form_image(&directory_, 0, &block), 0);
    EXPECT_EQ(block, &sentinel);
    EXPECT_EQ(host_memory_free(), free_before);
    host_clear_faults();
    Bytes contents;
    ASSERT_TRUE(load(0, 48 + bitmap.size(), &contents));
    EXPECT_EQ(Bytes(contents.begin() + 48, contents.end()), bitmap);
}

TEST_F(RunLengthDecoder, ReadErrorWhileDecodingFails)
{
    Bytes packed(9000, 0x11);
    write_file(folder_ + "/PACKED.BIN", std::string(packed.begin(), packed.end()));
    uint16_t handle = dos_open_file("PACKED.BIN");
    ASSERT_NE(handle, 0);
    Bytes out(9000);
    host_inject_fault('C', HOST_OP_READ, 1, 11);
    EXPECT_EQ(unpack_rle(handle, 9000, out.data(), 9000), 0);
    host_clear_faults();
    dos_close_file(handle);
}

TEST_F(FormLoader, NoBlockWhenMemoryIsShort)
{
    Bytes bitmap = bitmap_bytes(640, 40, 80, 0);
    ASSERT_EQ(open(form_file({image_of(bitmap, 0)})), 1);
    host_set_memory_budget(4096);
    uint32_t free_before = host_memory_free();
    uint8_t sentinel = 0;
    uint8_t* block = &sentinel;
    EXPECT_EQ(load_form_image(&directory_, 0, &block), 0);
    EXPECT_EQ(block, &sentinel);
    EXPECT_EQ(host_memory_free(), free_before);
    FormDirectory closed{};
    EXPECT_EQ(load_form_image(&closed, 0, &block), 0);
    EXPECT_EQ(block, &sentinel);
}

// An image whose packed data stops inside a run still loads: what is missing reads 0.
TEST_F(FormLoader, ImageEndingInsideARunLoadsIncomplete)
{
    Bytes bitmap = bitmap_bytes(16, 2, 2, 0);
    TestImage image = image_of(bitmap, 0);
    image.packed.resize(image.packed.size() - 6);
    image.packed.push_back(0xC5);
    ASSERT_EQ(open(form_file({image})), 1);
    Bytes contents;
    ASSERT_TRUE(load(0, 48 + bitmap.size(), &contents));
    EXPECT_EQ(contents[48], bitmap[0]);
    EXPECT_EQ(contents.back(), 0);
}

// The demo folder's form, packed by formtool from the artwork picture, loads as the picture.
TEST_F(FormLoader, DemoFormLoadsAsTheArtwork)
{
    Image art;
    ASSERT_TRUE(load_png(source_path("demo/artwork.png"), &art));
    ASSERT_EQ(host_map_drive('D', source_path("demo").c_str()), 0);
    ASSERT_EQ(open_form(&directory_, "D:INSTALL.FRM"), 1);
    uint8_t* block = nullptr;
    ASSERT_EQ(load_form_image(&directory_, 0, &block), 1);
    const uint8_t* bitmap = block + 48;
    int width = read_le16(bitmap), height = read_le16(bitmap + 2);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    ASSERT_EQ(art.width, 640);
    ASSERT_EQ(art.height, 400);
    int mismatches = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            int colour = 0;
            for (int p = 0; p < 4; p++)
                if (bitmap[4 + p * 32000 + y * 80 + x / 8] & (0x80 >> (x % 8)))
                    colour |= 1 << p;
            for (int k = 0; k < 3; k++) {
                uint8_t level = block[colour * 3 + k];
                if (uint8_t((level << 2) | (level >> 4)) != art.pixel(x, y)[k])
                    mismatches++;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    dos_release_memory(block);
}

}  // namespace
