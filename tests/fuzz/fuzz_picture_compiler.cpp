// The picture compiler on any source text: a picture, or errors that name a line; never a crash.
#include <cstdlib>
#include <string>

#include "tools/pictures/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CompiledPicture picture = compilePictureString(text);
    if (picture.pixels.size() != 320u * 200u) abort();
    return 0;
}
