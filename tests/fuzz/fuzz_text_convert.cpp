// The text converter on any source, as a help file and as an end text: converted, or refused with a reason.
#include <cstdlib>
#include <string_view>

#include "tools/text/text_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    for (textconv::TextKind kind : {textconv::TextKind::HelpFile, textconv::TextKind::EndText}) {
        const textconv::ConvertResult result = textconv::convertText(source, kind);
        if (!result.ok && result.error.empty()) abort();
        if (result.ok && kind == textconv::TextKind::HelpFile && result.bytes.size() > textconv::HelpFileLimit)
            abort();
    }
    return 0;
}
