// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The credits scroller: twelve lines rising over the night backdrop.
//
// Owns: the credit table (the lines are set up afresh for each showing).
// Used by: the menu (item 5); the unit tests (the table, the layer and the compose step).
#pragma once

#include <cstdint>
#include <string_view>

struct CreditLine {
    std::string_view text;  // at most 45 characters, in the letter font
    int16_t x;              // Pen x of the first character
    uint16_t y;             // Pen y; counts down one a frame and stops at 1
    uint8_t colour;         // Pen colour; the font's edge is colour + 1
};
constexpr int kCreditLineCount = 12;

// The text colours the credits set over their backdrop's palette: DAC entry and its red,
// green and blue, for the body and edge of the headings and of the names.
constexpr uint8_t kCreditTextColours[4][4] = {
    {60, 63, 63, 0}, {61, 20, 20, 0}, {63, 0, 63, 0}, {64, 0, 20, 0}};

void ShowCredits();

// The pieces of one frame, in the order ShowCredits runs them.
void SetUpCreditLines(CreditLine (&lines)[kCreditLineCount]);
// Draws every line in view (y from 2 to 191) into the text layer.
void DrawCreditLines(const CreditLine (&lines)[kCreditLineCount], uint8_t* layer);
// The screen takes the layer's pixel where it is not 0, else the backdrop's.
void ComposeCredits(const uint8_t* layer, const uint8_t* backdrop, uint8_t* screen);
// Every line not yet at y = 1 rises one row.
void RiseCreditLines(CreditLine (&lines)[kCreditLineCount]);
