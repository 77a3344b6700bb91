// The planes and latches through video-memory bytes and the Sequencer and Graphics
// Controller ports, against hand-worked results.
#include "platform/dos/bios.h"
#include "platform/dos/machine_control.h"
#include "platform/vga/vga.h"

#include <gtest/gtest.h>

namespace {

void seq(uint8_t index, uint8_t value) { port_write_word(0x3C4, uint16_t(value << 8 | index)); }
void gc(uint8_t index, uint8_t value) { port_write_word(0x3CE, uint16_t(value << 8 | index)); }

void set_planes(uint16_t offset, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    host_set_plane_byte(0, offset, p0);
    host_set_plane_byte(1, offset, p1);
    host_set_plane_byte(2, offset, p2);
    host_set_plane_byte(3, offset, p3);
}

void expect_planes(uint16_t offset, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    EXPECT_EQ(host_plane_byte(0, offset), p0) << "plane 0 at " << offset;
    EXPECT_EQ(host_plane_byte(1, offset), p1) << "plane 1 at " << offset;
    EXPECT_EQ(host_plane_byte(2, offset), p2) << "plane 2 at " << offset;
    EXPECT_EQ(host_plane_byte(3, offset), p3) << "plane 3 at " << offset;
}

// Runs first: the state at program start, before any mode set.
TEST(VgaDefaults, StartAsAfterMode3WithoutAnyCall) {
    EXPECT_EQ(host_video_mode(), 0x03);
    EXPECT_EQ(host_visible_rows(), 400);
    video_write_byte(7, 0x3C);
    expect_planes(7, 0x3C, 0x3C, 0x3C, 0x3C);
    EXPECT_EQ(video_read_byte(7), 0x3C);
}

class VgaMemory : public ::testing::Test {
protected:
    void SetUp() override { bios_set_video_mode(0x12); }
};

TEST_F(VgaMemory, WriteMode0_ReplacesInThePlanesOfTheMapMask) {
    video_write_byte(100, 0xA5);
    expect_planes(100, 0xA5, 0xA5, 0xA5, 0xA5);

    set_planes(200, 0x11, 0x22, 0x33, 0x44);
    seq(0x02, 0x05);
    video_write_byte(200, 0x5A);
    expect_planes(200, 0x5A, 0x22, 0x5A, 0x44);

    seq(0x02, 0x00);
    video_write_byte(200, 0xFF);
    expect_planes(200, 0x5A, 0x22, 0x5A, 0x44);
}

TEST_F(VgaMemory, WriteMode0_RotatesTheByteRight) {
    struct Case { uint8_t rotate, value, stored; };
    const Case cases[] = {{0, 0x81, 0x81}, {1, 0x81, 0xC0}, {3, 0x01, 0x20}, {7, 0x03, 0x06}};
    for (const Case& c : cases) {
        gc(0x03, c.rotate);
        video_write_byte(10, c.value);
        EXPECT_EQ(host_plane_byte(2, 10), c.stored) << "rotate " << int(c.rotate);
    }
}

TEST_F(VgaMemory, WriteMode0_CombinesWithTheLatchesByFunction) {
    struct Case { uint8_t function; uint8_t planes[4]; };
    // Latches F0 0F FF 00, written byte CC.
    const Case cases[] = {
        {0x00, {0xCC, 0xCC, 0xCC, 0xCC}},  // replace
        {0x08, {0xC0, 0x0C, 0xCC, 0x00}},  // AND
        {0x10, {0xFC, 0xCF, 0xFF, 0xCC}},  // OR
        {0x18, {0x3C, 0xC3, 0x33, 0xCC}},  // XOR
    };
    for (const Case& c : cases) {
        set_planes(0, 0xF0, 0x0F, 0xFF, 0x00);
        gc(0x03, c.function);
        video_read_byte(0);
        video_write_byte(500, 0xCC);
        expect_planes(500, c.planes[0], c.planes[1], c.planes[2], c.planes[3]);
    }
}

TEST_F(VgaMemory, WriteMode0_SetResetReplacesTheByteInEnabledPlanes) {
    gc(0x00, 0x05);  // Set/Reset: planes 0 and 2 set
    gc(0x01, 0x03);  // enabled for planes 0 and 1
    video_write_byte(30, 0xAA);
    expect_planes(30, 0xFF, 0x00, 0xAA, 0xAA);

    // Under XOR with Set/Reset 15 everywhere, the written byte no longer matters.
    gc(0x00, 0x0F);
    gc(0x01, 0x0F);
    gc(0x03, 0x18);
    set_planes(31, 0xF0, 0x0F, 0x00, 0xFF);
    video_read_byte(31);
    video_write_byte(31, 0x00);
    expect_planes(31, 0x0F, 0xF0, 0xFF, 0x00);
}

TEST_F(VgaMemory, BitMask_KeepsUnmaskedPixelsFromTheLatches) {
    // The unmasked pixels come from the latches of the last read, not from the byte
    // that is written.
    set_planes(40, 0xFF, 0x00, 0xF0, 0x0F);
    set_planes(41, 0xAA, 0xAA, 0xAA, 0xAA);
    video_read_byte(40);
    gc(0x08, 0x0F);
    video_write_byte(40, 0x00);
    expect_planes(40, 0xF0, 0x00, 0xF0, 0x00);
    video_write_byte(41, 0x00);
    expect_planes(41, 0xF0, 0x00, 0xF0, 0x00);

    // Text drawing: Set/Reset 12 for all planes, a glyph row as the mask.
    set_planes(42, 0x01, 0x02, 0x04, 0x08);
    gc(0x00, 0x0C);
    gc(0x01, 0x0F);
    gc(0x08, 0x3C);
    video_read_byte(42);
    video_write_byte(42, 0x00);
    expect_planes(42, 0x01, 0x02, 0x3C, 0x3C);
}

TEST_F(VgaMemory, WriteMode1_StoresTheLatchesOfAllFourPlanes) {
    set_planes(1000, 0x12, 0x34, 0x56, 0x78);
    gc(0x05, 0x01);
    gc(0x08, 0x00);   // ignored in write mode 1
    gc(0x03, 0x18);   // ignored too
    video_read_byte(1000);
    video_write_byte(2000, 0xFF);
    expect_planes(2000, 0x12, 0x34, 0x56, 0x78);

    seq(0x02, 0x0A);
    video_write_byte(3000, 0x00);
    expect_planes(3000, 0x00, 0x34, 0x00, 0x78);
}

TEST_F(VgaMemory, WriteMode2_SpreadsTheColourBitsOverThePlanes) {
    gc(0x05, 0x02);
    gc(0x08, 0xF0);
    set_planes(50, 0x00, 0x00, 0x00, 0x0F);
    video_read_byte(50);
    video_write_byte(50, 0xF5);  // colour 5: planes 0 and 2; the high nibble does not count
    expect_planes(50, 0xF0, 0x00, 0xF0, 0x0F);

    gc(0x03, 0x18);
    gc(0x08, 0xFF);
    set_planes(51, 0xFF, 0xFF, 0xFF, 0xFF);
    video_read_byte(51);
    video_write_byte(51, 0x03);
    expect_planes(51, 0x00, 0x00, 0xFF, 0xFF);
}

TEST_F(VgaMemory, WriteMode3_MasksSetResetWithTheRotatedByte) {
    struct Case { uint8_t rotate, value; };
    // Rotated value AND Bit Mask 0x3C is 0x30 in every case.
    const Case cases[] = {{0, 0xF0}, {4, 0x0F}, {2, 0xC3}};
    for (const Case& c : cases) {
        bios_set_video_mode(0x12);
        set_planes(60, 0x81, 0x81, 0x81, 0x81);
        gc(0x00, 0x0C);
        gc(0x01, 0x00);  // Enable Set/Reset plays no part in write mode 3
        gc(0x03, c.rotate);
        gc(0x05, 0x03);
        gc(0x08, 0x3C);
        video_read_byte(60);
        video_write_byte(60, c.value);
        expect_planes(60, 0x81, 0x81, 0xB1, 0xB1);
    }
}

TEST_F(VgaMemory, ReadMode0_ReturnsThePlaneOfReadMapSelect) {
    set_planes(70, 0x11, 0x22, 0x33, 0x44);
    const uint8_t expected[4] = {0x11, 0x22, 0x33, 0x44};
    for (uint8_t plane = 0; plane < 4; ++plane) {
        gc(0x04, plane);
        EXPECT_EQ(video_read_byte(70), expected[plane]) << "plane " << int(plane);
    }
}

TEST_F(VgaMemory, ReadMode1_ComparesEachPixelWithTheColour) {
    // Pixel colours from left to right: 7 3 5 1 6 2 4 0.
    set_planes(80, 0xF0, 0xCC, 0xAA, 0x00);
    gc(0x05, 0x08);
    struct Case { uint8_t colour, care, result; };
    const Case cases[] = {
        {0x03, 0x0F, 0x40}, {0x03, 0x03, 0xC0}, {0x00, 0x0F, 0x01}, {0x07, 0x07, 0x80},
        {0x0F, 0x00, 0xFF},
    };
    for (const Case& c : cases) {
        gc(0x02, c.colour);
        gc(0x07, c.care);
        EXPECT_EQ(video_read_byte(80), c.result)
            << "colour " << int(c.colour) << " care " << int(c.care);
    }
}

TEST_F(VgaMemory, IndexAndDataPorts_ReadBackAndWordWritesLand) {
    // The Mode register changed the way copy_block does: read back, set bit 0, write.
    gc(0x05, 0x08);
    port_write_byte(0x3CE, 0x05);
    EXPECT_EQ(port_read_byte(0x3CE), 0x05);
    uint8_t mode = port_read_byte(0x3CF);
    EXPECT_EQ(mode, 0x08);
    port_write_byte(0x3CF, uint8_t(mode | 0x01));
    EXPECT_EQ(port_read_byte(0x3CF), 0x09);

    // Write mode 1 is now in force.
    set_planes(90, 0x01, 0x02, 0x03, 0x04);
    video_read_byte(90);
    video_write_byte(91, 0xEE);
    expect_planes(91, 0x01, 0x02, 0x03, 0x04);

    port_write_word(0x3C4, 0x0302);
    EXPECT_EQ(port_read_byte(0x3C4), 0x02);
    EXPECT_EQ(port_read_byte(0x3C5), 0x03);
}

TEST(VgaModeSet, LeavesThePlanesReadyForPlainWritesAndClearsThem) {
    for (uint8_t mode : {0x03, 0x10, 0x12}) {
        bios_set_video_mode(0x12);
        seq(0x02, 0x01);
        gc(0x00, 0x0F);
        gc(0x01, 0x0F);
        gc(0x03, 0x1B);
        gc(0x04, 0x02);
        gc(0x05, 0x0B);
        gc(0x08, 0x00);
        host_set_plane_byte(3, 0xFFFF, 0x77);

        bios_set_video_mode(mode);
        EXPECT_EQ(host_video_mode(), mode);
        EXPECT_EQ(host_plane_byte(3, 0xFFFF), 0x00) << "mode " << int(mode);
        const uint8_t gc_expected[][2] = {{0x00, 0x00}, {0x01, 0x00}, {0x03, 0x00}, {0x04, 0x00}, {0x08, 0xFF}};
        for (const auto& r : gc_expected) {
            port_write_byte(0x3CE, r[0]);
            EXPECT_EQ(port_read_byte(0x3CF), r[1]) << "mode " << int(mode) << " GC " << int(r[0]);
        }
        port_write_byte(0x3CE, 0x05);
        EXPECT_EQ(port_read_byte(0x3CF) & 0x0B, 0x00) << "write and read mode 0";
        port_write_byte(0x3C4, 0x02);
        EXPECT_EQ(port_read_byte(0x3C5), 0x0F);

        video_write_byte(5, 0x5A);
        expect_planes(5, 0x5A, 0x5A, 0x5A, 0x5A);
    }
}

TEST(VgaModeSet, Bit7KeepsVideoMemoryAndUnknownModesChangeNothing) {
    bios_set_video_mode(0x10);
    host_set_plane_byte(1, 1234, 0x42);
    bios_set_video_mode(0x92);
    EXPECT_EQ(host_video_mode(), 0x12);
    EXPECT_EQ(host_plane_byte(1, 1234), 0x42);
    bios_set_video_mode(0x13);
    EXPECT_EQ(host_video_mode(), 0x12);
    EXPECT_EQ(host_plane_byte(1, 1234), 0x42);
}

}  // namespace
