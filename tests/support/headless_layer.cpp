/*
 * Starts the platform layer from a made-up command line and then allocates its buffers, aborting
 * if that fails.
 */
#include "tests/support/headless_layer.h"

#include <cstdio>
#include <cstdlib>

#include "layer/platform.h"
#include "layer/video.h"

void startHeadlessLayer() {
    // The static initialiser runs on the first call only; later calls just test the stored result.
    static const bool started = [] {
        static char name[] = "tests", headless[] = "--headless", cost[] = "--frame-cost", zero[] = "0";
        static char* argv[] = {name, headless, cost, zero, nullptr};
        platformStart(4, argv);
        return allocateBuffers();
    }();
    if (!started) {
        fprintf(stderr, "startHeadlessLayer: no screen buffers\n");
        abort();
    }
}
