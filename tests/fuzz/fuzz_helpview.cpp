// The help viewer: a help file of any bytes, laid out and scrolled by a key stream of any bytes through the
// viewer's key decoder. Input: two bytes giving the key stream's length, the key bytes, then the help file.
#include <cstdlib>
#include <cstring>

#include "helpview/ansi_render.h"
#include "helpview/keys.h"
#include "helpview/loader.h"
#include "helpview/state.h"
#include "helpview/textview.h"
#include "tests/fuzz/fuzz_files.h"

using namespace helpview;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t keyBytes = static_cast<size_t>(data[0] | (data[1] << 8));
    if (keyBytes > size - 2) keyBytes = size - 2;
    const uint8_t* keys = data + 2;
    const uint8_t* file = keys + keyBytes;
    const size_t fileSize = size - 2 - keyBytes;

    resetViewerState();
    if (lataatiedosto(inputAsFile(file, fileSize, ".hlp")) != 1) abort();
    clearTextScreen();
    redraw();
    drawStatusRow();
    size_t at = 0;
    while (at < keyBytes) {
        // As the terminal would hand them over: what has arrived so far, perhaps cut inside a sequence.
        const DecodedKey key = decodeKey(keys + at, keyBytes - at, false);
        if (key.consumed == 0 || key.consumed > keyBytes - at || key.count < 0 || key.count > 2) abort();
        at += key.consumed;
        for (int i = 0; i < key.count; ++i) {
            if (key.codes[i] == 0) continue;
            if (actOnKey(key.codes[i]) == KeyAction::Redraw) redraw();
            if (koh < 0 || koh > HeapSize) abort();
        }
    }
    for (ColourDepth depth : {ColourDepth::Ansi16, ColourDepth::TrueColour})
        if (renderTextScreen(txt, depth, 79, 24).empty()) abort();
    return 0;
}
