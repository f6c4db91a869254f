// End text: "loppu.txt" with its backquote colour escapes, then the separator and a quotation.
#include "shell/text_screens.h"

#include <cstdio>
#include <vector>

#include "layer/console.h"
#include "layer/file_places.h"
#include "layer/random.h"
#include "shell/quotations.h"

void printColouredTextFile(const char* fileName) {
    textColour(7);
    textBackground(0);
    FILE* file = fopen(gameFilePath(fileName).c_str(), "rb");
    if (!file) return;
    std::vector<unsigned char> bytes;
    unsigned char block[4096];
    size_t got;
    while ((got = fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    // A name that opens but cannot be read (a folder called so) counts as no file: nothing is printed.
    const bool unreadable = ferror(file) != 0;
    fclose(file);
    if (unreadable) return;

    const size_t length = bytes.size();
    size_t at = 0;
    while (at < length) {
        const unsigned char c = bytes[at];
        if (c == 13) {
            // The byte after a carriage return is swallowed, whatever it is; a final CR still breaks the line.
            consolePut("\r\n");
            at += 2;
        } else if (c == '`') {
            if (at + 1 >= length) break;
            const unsigned char kind = bytes[at + 1];
            if (kind == '+') {
                if (at + 2 >= length) break;
                const unsigned char digit = bytes[at + 2];
                if (digit >= '0' && digit <= '7') textBackground(digit - '0');
                at += 3;
            } else {
                if (kind >= '0' && kind <= '9')
                    textColour(kind - '0');
                else if (kind >= 'a' && kind <= 'f')
                    textColour(kind - 'a' + 10);
                at += 2;
            }
        } else {
            consolePrintf("%c", c);
            ++at;
        }
    }
    textColour(7);
    textBackground(0);
    consolePut("\r\n");
}

void printExitText() {
    textColour(8);
    char separator[1 + 77 + 3];
    separator[0] = ' ';
    for (int i = 1; i <= 77; ++i) separator[i] = '\xc4';
    separator[78] = '\r';
    separator[79] = '\n';
    separator[80] = 0;
    consolePut(separator);
    textColour(15);
    consolePrintf("%s\r\n", Quotations[nextRandom() % QuotationCount]);
    textColour(7);
}
