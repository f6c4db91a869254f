// The viewer's whole state, kept global because there is only ever one of each: one help
// text, one virtual screen, one text screen.
#pragma once

#include <cstdint>

namespace helpview {

constexpr int HeapSize = 10000;  // bytes of the help file that are held
constexpr int TextRows = 24;     // rows of text above the status row
constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int VirtSize = Columns * TextRows * 2;  // 3840
constexpr int ScreenSize = Columns * Rows * 2;    // 4000

constexpr std::uint8_t AttrText = 0x3F;        // white on cyan
constexpr std::uint8_t AttrStatus = 0x1F;      // white on blue
constexpr std::uint8_t AttrStatusLast = 0x11;  // blue on blue
constexpr std::uint8_t AttrScrollBar = 0x13;   // cyan on blue

// The emulated 80x25 text screen: cells of (character, attribute).
extern std::uint8_t textScreen[ScreenSize];

extern std::uint8_t* txt;  // points at textScreen
// The file size. Wide on purpose: in 16 bits a file above 32767 bytes would turn it negative
// and the viewer would show nothing.
extern std::int64_t koko;
extern std::int16_t riveja;   // line feeds among the bytes held
extern std::int16_t currivi;  // line number of the top line
extern std::int16_t koh;      // offset of the top line's first character
extern std::int16_t in;       // last key read; the closing fade's step counter
extern std::uint8_t txtheap[HeapSize];
extern std::uint8_t virtxt[VirtSize];

// Where the held text ends: the file size or 10000, whichever is smaller.
int endOffset();

// Back to the state before a file was loaded (the tests load many fixtures).
void resetViewerState();

}  // namespace helpview
