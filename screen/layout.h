// The screen layout shared by both builds: every rectangle and text position, on the
// screen and in the off-screen rows where clean copies lie 400 rows lower.
#pragma once
#include <cstdint>

constexpr uint16_t BYTES_PER_ROW = 80;
constexpr uint16_t SAVE_ROW_OFFSET = 400;

constexpr uint16_t PANEL_X = 200, PANEL_Y = 180, PANEL_W = 208, PANEL_H = 80;
constexpr uint16_t PANEL_LINE_STEP = 20;
constexpr uint16_t PANEL_LINE_BYTES = 26;
constexpr uint16_t PANEL_SAVE_Y = PANEL_Y + SAVE_ROW_OFFSET;       // 580
constexpr uint16_t PANEL_SAVE_W = 240, PANEL_SAVE_H = 200;          // panel, labels, fields, bars

constexpr uint16_t BAR_X = 200, BAR_W = 240, BAR_H = 16, BAR_STEPS = 30, BAR_STEP_PX = 8;
constexpr uint16_t BAR1_Y = 280, BAR2_Y = 320;

constexpr uint16_t FIELD_STRIP_W = 320, FIELD_STRIP_H = 16;
constexpr uint16_t EDITOR_SCRATCH_Y = 400;

constexpr uint8_t COLOUR_TEXT = 15, COLOUR_LABEL = 14, COLOUR_EDIT = 12, COLOUR_CURSOR = 0;
