// Small fields drawn by the tests themselves, and a clean game state before each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "layer/keyboard.h"
#include "layer/video.h"
#include "play/game_state.h"

// Resets LevelMap, BackBuffer, Screen, KeyState and every game-play record; one commando in a Team game.
class PlayField : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Paints a rectangle of LevelMap (and BackBuffer, as a loaded picture would be) with one colour.
    static void paint(int x, int y, int width, int height, uint8_t colour);
    static uint8_t map(int x, int y) { return LevelMap[y * 320 + x]; }
    static uint8_t back(int x, int y) { return BackBuffer[y * 320 + x]; }
    static uint8_t screen(int x, int y) { return Screen[y * 320 + x]; }
    // Puts commando p in play at (x, y) with lives.
    static void place(int p, float x, float y, int16_t lives = 3);
    // Fills enemy slot s and makes the table at least s + 1 long.
    static void enemy(int s, EnemyKind kind, float x, float y, int16_t direction = -1);
    static void press(uint8_t scanCode) { KeyState[scanCode] = 1; }
    static void release(uint8_t scanCode) { KeyState[scanCode] = 0; }
};

// A PlayField drawn as a level in play: commandos and enemies are drawn into BackBuffer.
class DrawnPlayField : public PlayField {
protected:
    void SetUp() override {
        PlayField::SetUp();
        drawToBackBuffer = 1;
    }
};

// Seeds the generator so that the next wanderer draw (a random number % 4) is r.
void nextDrawIs(int r);
