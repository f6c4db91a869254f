// The end text of any bytes with its colour escapes, printed on the console.
#include <cstdlib>
#include "layer/video.h"
#include "shell/text_screens.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = allocateBuffers();
    if (!ready) abort();
    printColouredTextFile(inputAsFile(data, size, ".txt"));
    return 0;
}
