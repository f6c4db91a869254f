// The PCX loader on any bytes: a picture of any header, runs and length, into LevelMap and the palette.
#include <cstdlib>
#include "layer/pcx.h"
#include "layer/video.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = allocateBuffers();
    if (!ready) abort();
    loadPcx(inputAsFile(data, size, ".pcx"));
    return 0;
}
