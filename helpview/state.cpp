/*
 * Holds the viewer's shared globals and returns them to their starting values.
 */
#include "helpview/state.h"

#include <algorithm>
#include <cstring>

namespace helpview {

std::uint8_t textScreen[ScreenSize];
std::uint8_t* txt = textScreen;
std::int64_t koko = 0;
std::int16_t riveja = 0;
std::int16_t currivi = 0;
std::int16_t koh = 0;
std::int16_t in = 0;
std::uint8_t txtheap[HeapSize];
std::uint8_t virtxt[VirtSize];

// Clamps in 64 bits first, so narrowing to int loses nothing.
int endOffset() { return static_cast<int>(std::clamp<std::int64_t>(koko, 0, HeapSize)); }

void resetViewerState() {
    std::memset(textScreen, 0, sizeof textScreen);
    txt = textScreen;
    koko = 0;
    // The loader only increments this, so a second load would otherwise continue the old count.
    riveja = 0;
    currivi = 0;
    koh = 0;
    in = 0;
    std::memset(txtheap, 0, sizeof txtheap);
    std::memset(virtxt, 0, sizeof virtxt);
}

}  // namespace helpview
