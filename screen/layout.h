// The screen layout shared by both builds: every rectangle and text position, on the
// screen and in the off-screen rows where clean copies lie 400 rows lower, and the
// colours the program draws its texts and bars in.
#pragma once
#include <cstdint>

constexpr uint16_t BYTES_PER_ROW = 80;
constexpr uint16_t SCREEN_W = 640;
constexpr uint16_t SCREEN_H = 400;              // the artwork; install_vga shows all of it
constexpr uint16_t EGA_VISIBLE_ROWS = 350;      // install_ega shows rows 0-349
constexpr uint16_t ARTWORK_X = 0, ARTWORK_Y = 0;  // image 0 of the form, top left
constexpr uint16_t SAVE_ROW_OFFSET = 400;

// The message panel: four lines of 26 bytes, 20 rows apart; the help text takes three.
constexpr uint16_t PANEL_X = 200, PANEL_Y = 180, PANEL_W = 208, PANEL_H = 80;
constexpr uint16_t PANEL_LINE_STEP = 20;
constexpr uint16_t PANEL_LINE_BYTES = 26;
constexpr int PANEL_LINES = 4;
constexpr uint16_t PANEL_SAVE_Y = PANEL_Y + SAVE_ROW_OFFSET;       // 580
constexpr uint16_t PANEL_SAVE_W = 240, PANEL_SAVE_H = 200;          // panel, labels, fields, bars

// The two fields; each label lies 16 rows above its field.
constexpr uint16_t FIELD_X = 208, FIELD0_Y = 281, FIELD1_Y = 321;
constexpr uint16_t FIELD_STRIP_W = 320, FIELD_STRIP_H = 16;
constexpr uint16_t FIELD_LABEL_RISE = 16;

// The two progress bars, 8 pixels left of and one row above their fields.
constexpr uint16_t BAR_X = 200, BAR_W = 240, BAR_H = 16, BAR_STEPS = 30, BAR_STEP_PX = 8;
constexpr uint16_t BAR1_Y = 280, BAR2_Y = 320;
// Captions inside the bars: the disk copy's at the field's x + 80, the extraction's
// centred on x = 320.
constexpr uint16_t COPY_CAPTION_X = FIELD_X + 80;   // 288
constexpr uint16_t BAR_CENTRE_X = 320;

constexpr uint16_t EDITOR_SCRATCH_Y = 400;

constexpr uint8_t COLOUR_TEXT = 15, COLOUR_LABEL = 14, COLOUR_EDIT = 12, COLOUR_CURSOR = 0;
// fill_bar inverts the planes its colour selects: both values select all four.
constexpr uint8_t COLOUR_BAR_COPY = 255, COLOUR_BAR_EXTRACT = 15;
