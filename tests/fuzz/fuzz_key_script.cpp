// Key scripts of any text: parsed, or refused with a line number inside the text; events come out in time order.
#include <cstdlib>
#include <string>
#include <vector>

#include "layer/harness/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<KeyScriptEvent> events;
    int badLine = 0;
    std::string reason;
    if (!parseKeyScript(text, events, badLine, reason)) {
        if (badLine < 1 || reason.empty()) abort();
        return 0;
    }
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].atMs < events[i - 1].atMs) abort();
    return 0;
}
