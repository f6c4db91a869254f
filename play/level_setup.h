// Setting up a level from its picture: the level table, the briefing screen and the marker scan.
#pragma once
#include <cstdint>

#include "play/level_colours.h"

struct StoryLevel {
    const char* picture;
    const char* music;
    const char* briefing;  // code page 437, CR LF after each line
};
constexpr int StoryLevelCount = 11;
extern const StoryLevel LevelTable[StoryLevelCount];
extern const char* const BattleBriefing;
extern const char* const SecretBriefing;

// The next story level: one more, and back to the first from outside 0..10.
void advanceLevelIndex();
// The steps of setUpLevel after the music has started, in their order.
// The briefing screen: the text on "joukkio.pcx", recoloured, shown until a key is held.
void showBriefing();
// The text of the briefing to show; for the secret level it also takes levelIndex back by one.
const char* takeBriefingText();
// The level (or arena, or secret) picture into LevelMap and BackBuffer, scanned for markers.
void loadLevelPicture();
// Separator line, commandos and status icons, the whole frame to the screen, and the fade in.
void showFirstFrame();

// Turns the marker pixels of LevelMap into start positions and enemies and removes them from LevelMap and
// BackBuffer; clears rows 0..8 of both.
void scanMarkers();
// Every non-zero pixel of the screen's rows 0..59, columns 0..318, takes the gradient colour of its column.
void colourBriefingText();
// The gradient colour of a briefing text pixel in column x: 20 at both edges, 30 in the middle.
uint8_t briefingColour(int x);
