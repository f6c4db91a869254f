// textconv: builds a code page 437 text of the game from its UTF-8 source.
//   textconv help <source> <output>      the help viewer's file
//   textconv endtext <source> <output>   the end text with its colour escapes
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/text/text_convert.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: textconv help|endtext <source> <output>\n", stderr);
        return 2;
    }
    const std::string_view kindName = argv[1];
    textconv::TextKind kind;
    if (kindName == "help") {
        kind = textconv::TextKind::HelpFile;
    } else if (kindName == "endtext") {
        kind = textconv::TextKind::EndText;
    } else {
        std::fprintf(stderr, "textconv: unknown kind \"%s\" (help or endtext)\n", argv[1]);
        return 2;
    }
    const char* sourceName = argv[2];
    const char* outputName = argv[3];

    std::ifstream in(sourceName, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "textconv: %s: cannot be read\n", sourceName);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // A failed build must not leave an old output looking fresh.
    std::remove(outputName);
    const textconv::ConvertResult result = textconv::convertText(source, kind);
    if (!result.ok) {
        if (result.line > 0) {
            std::fprintf(stderr, "textconv: %s:%d: %s\n", sourceName, result.line, result.error.c_str());
        } else {
            std::fprintf(stderr, "textconv: %s: %s\n", sourceName, result.error.c_str());
        }
        return 1;
    }
    std::ofstream out(outputName, std::ios::binary);
    out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "textconv: %s: cannot be written\n", outputName);
        std::remove(outputName);
        return 1;
    }
    return 0;
}
