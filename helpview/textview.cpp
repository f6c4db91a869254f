/*
 * Lays the loaded text out in a virtual screen of character and attribute byte pairs, then copies
 * that to the text screen. koh, the offset where the picture starts, and currivi, the line count
 * kept beside it, are the shared position: actOnKey moves them through nextline and lastline, and
 * redraw shows the result. Moving draws nothing by itself, so the caller has to redraw when told
 * to.
 */
#include "helpview/textview.h"

#include <algorithm>
#include <cstring>

#include "helpview/state.h"

namespace helpview {

// " ESC: LOPETA", spaces to column 44, "APUA" in 45-48, then our notice of 31
// characters: the arrows and page keys scroll the text. Code page 437 bytes.
const char StatusText[] =
    " ESC: LOPETA"
    "                                "
    "APUA"
    " \x18\x19 ja PgUp/PgDn: selaa teksti\x84";

// drawStatusRow reads indexes 0-78 without looking for the closing zero, which the - 1 leaves out
// here.
static_assert(sizeof StatusText - 1 == 79, "the status text fills columns 1-79");

void virputboth(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (row > TextRows - 1 || row < 0 || column < 0 || column >= Columns) return;
    std::uint8_t* cell = virtxt + (row * Columns + column) * 2;
    cell[0] = character;
    cell[1] = attribute;
}

void putboth(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (row < 0 || row >= Rows || column < 0 || column >= Columns) return;
    std::uint8_t* cell = txt + (row * Columns + column) * 2;
    cell[0] = character;
    cell[1] = attribute;
}

void cls() {
    for (int i = 0; i < VirtSize; i += 2) {
        virtxt[i] = 0;
        virtxt[i + 1] = AttrText;
    }
}

void redrawscreen() {
    const int end = endOffset();
    int column = 0;
    int row = 0;
    int offset = koh;
    while (row < TextRows && offset <= end - 1) {
        const std::uint8_t c = txtheap[offset];
        if (c > 31) {
            virputboth(column, row, c, AttrText);
            ++column;
        }
        if (column > 79) {
            column = 0;
            ++row;
        }
        // The row moves on at the byte after a CR, normally the LF, which draws nothing itself. At
        // koh 0 the first test keeps txtheap[-1] from being read.
        if (offset > koh && txtheap[offset - 1] == 13) {
            ++row;
            column = 0;
        }
        ++offset;
    }

    // Drawn after the text, so the bar covers any character that landed in column 79.
    virputboth(79, 0, 30, AttrScrollBar);
    virputboth(79, 23, 31, AttrScrollBar);
    for (int r = 1; r <= 22; ++r) virputboth(79, r, 177, AttrScrollBar);

    // With fewer than 22 lines the step riveja / 22 is zero; the thumb then stays
    // on the first row instead of dividing by zero.
    int thumbRow = 1;
    const int step = riveja / 22;
    if (step > 0) {
        // With 220 lines the step is 10, so currivi 50 puts the thumb on row 5. The step rounds
        // down, hence the upper limit: 43 lines give step 1, and currivi 30 stops at row 22.
        const int p = currivi / step;
        thumbRow = std::min(std::max(p - 1, 0), 21) + 1;
    }
    virputboth(79, thumbRow, 254, AttrScrollBar);
}

void nextline() {
    const int end = endOffset();
    // An empty file has no last character; the top stays at 0 rather than at -1,
    // which would make redrawscreen read before the text.
    const int last = std::max(end - 1, 0);
    for (;;) {
        ++koh;
        if (koh > end - 1) {
            koh = static_cast<std::int16_t>(last);
            return;
        }
        if (txtheap[koh] == 10) {
            ++koh;
            ++currivi;
            return;
        }
    }
}

void lastline() {
    for (;;) {
        --koh;
        if (koh < 0) {
            koh = 0;
            return;
        }
        // Looks at the byte before koh, so the LF just above the starting line does not end the
        // search at once.
        if (koh > 0 && txtheap[koh - 1] == 10) {
            --currivi;
            return;
        }
    }
}

void redraw() {
    // redrawscreen skips cells without a character, so old text would show through after shorter
    // lines.
    cls();
    redrawscreen();
    std::memcpy(txt, virtxt, VirtSize);
}

void clearTextScreen() {
    for (int i = 0; i < ScreenSize; i += 2) {
        txt[i] = ' ';
        txt[i + 1] = AttrText;
    }
}

void drawStatusRow() {
    for (int column = 0; column < Columns; ++column) putboth(column, 24, 0, AttrStatus);
    // The text below ends at column 78 and leaves this cell alone.
    putboth(79, 24, 0, AttrStatusLast);
    for (int column = 0; column < 79; ++column) {
        putboth(column, 24, static_cast<std::uint8_t>(StatusText[column]), AttrStatus);
    }
}

KeyAction actOnKey(int code) {
    switch (code) {
        case 27: return KeyAction::Quit;
        case 73:
            // Each step stops at the start of the text by itself, so a page needs no check.
            for (int i = 0; i < 24; ++i) lastline();
            return KeyAction::Redraw;
        case 81:
            for (int i = 0; i < 24; ++i) nextline();
            return KeyAction::Redraw;
        case 72:
            if (koh > 0) {
                lastline();
                return KeyAction::Redraw;
            }
            return KeyAction::Nothing;
        case 80: nextline(); return KeyAction::Redraw;
        default: return KeyAction::Nothing;
    }
}

}  // namespace helpview
