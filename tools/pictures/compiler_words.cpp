// The words of a statement: counts, numbers with their sums and variables, names, colour values.
#include "tools/pictures/compiler_state.h"

#include <cctype>

namespace picture_compiler {

// Turns a missing word into a refusal that names the statement. It needs current to be set and to
// hold at least one word, because the message uses words[0].
const std::string& Compiler::word(size_t i) const {
    if (i >= current->words.size()) throw Refusal{"'" + current->words[0] + "' needs more values"};
    return current->words[i];
}

// Both limits count the statement's own name, so "mirror left" has 2 words.
void Compiler::expectWords(size_t least, size_t most, const char* usage) const {
    if (wordCount() < least || wordCount() > most)
        throw Refusal{std::string("expected: ") + usage};
}

// Three nested readers share pos: term takes one signed value, product joins terms, and the loop
// at the end joins products. "2+3*4" reads 2, then 3*4 = 12, and gives 14; "7/2*2" gives 6,
// because each division drops its remainder.
int Compiler::number(const std::string& text) const {
    // Sums, differences, products and quotients of integers and 'let' values, left to
    // right with * and / before + and -; no spaces inside.
    size_t pos = 0;
    auto fail = [&]() -> Refusal { return Refusal{"'" + text + "' is not a number"}; };
    auto term = [&]() -> long {
        bool negative = false;
        // Signs may pile up and may follow an operator: "--5" is 5, and "3--2" is 3 minus -2,
        // which is 5.
        while (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            if (text[pos] == '-') negative = !negative;
            ++pos;
        }
        long v = 0;
        if (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                v = v * 10 + (text[pos] - '0');
                // Tested after each digit, so a long run of digits is refused before v can
                // overflow.
                if (v > 1000000) throw fail();
                ++pos;
            }
        } else if (pos < text.size() && (std::isalpha(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) {
            size_t start = pos;
            while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
            const std::string name = text.substr(start, pos - start);
            // Uses find because this method is const and an unknown name must be refused, not
            // quietly created with the value 0.
            auto it = variables.find(name);
            if (it == variables.end()) throw Refusal{"'" + name + "' has no value (set it with 'let')"};
            v = it->second;
        } else {
            throw fail();
        }
        return negative ? -v : v;
    };
    auto product = [&]() -> long {
        long v = term();
        while (pos < text.size() && (text[pos] == '*' || text[pos] == '/')) {
            const char op = text[pos++];
            const long r = term();
            if (op == '*') {
                v *= r;
            } else {
                if (r == 0) throw Refusal{"'" + text + "' divides by zero"};
                v /= r;
            }
            // The limit holds for each step, not only for the result: "1000*1000/10" gives 100000,
            // but "2000*1000/10" is refused at 2000000.
            if (v > 1000000 || v < -1000000) throw fail();
        }
        return v;
    };
    if (text.empty()) throw fail();
    long v = product();
    while (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const char op = text[pos++];
        const long r = product();
        v = op == '+' ? v + r : v - r;
        if (v > 1000000 || v < -1000000) throw fail();
    }
    // Anything left over makes the whole word invalid: "12px" stops after 12 and is refused.
    if (pos != text.size()) throw fail();
    return static_cast<int>(v);
}

int Compiler::coordinateAt(size_t i, bool isX) const {
    // The block offset is added before the limit is tested, so 1990 inside a block that adds 20 is
    // refused as 2010.
    const int v = numberAt(i) + (isX ? offsetX : offsetY);
    if (v < -CoordinateLimit || v > CoordinateLimit)
        throw Refusal{"coordinate " + std::to_string(v) + " is far outside the picture (keep to -" +
                      std::to_string(CoordinateLimit) + ".." + std::to_string(CoordinateLimit) + ")"};
    return v;
}

int Compiler::sizeAt(size_t i, const char* what, int most) const {
    // positiveAt sets the lower bound, so a size is 1..most, and a size of 0 is refused instead of
    // giving an empty shape.
    const int v = positiveAt(i, what);
    if (v > most) throw Refusal{std::string(what) + " must be at most " + std::to_string(most) + ", not " + std::to_string(v)};
    return v;
}

int Compiler::positiveAt(size_t i, const char* what) const {
    const int v = numberAt(i);
    if (v < 1) throw Refusal{std::string(what) + " must be at least 1, not " + std::to_string(v)};
    return v;
}

// Accepts the same spelling that number() reads as a name. A leading digit has to be refused,
// since number() would take it as the start of a number.
bool Compiler::validName(const std::string& n) {
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

Rgb Compiler::parseRgb(const std::string& text) {
    Rgb rgb;
    int parts[3];
    size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        size_t end = text.find(',', pos);
        // The first two parts must end at a comma and the third must not: "1,2" fails at the
        // second part and "1,2,3,4" at the third.
        if ((k < 2) != (end != std::string::npos)) throw Refusal{"'" + text + "' is not a colour value R,G,B"};
        const std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // At most three digits keeps v at 999 or below, so the sum cannot overflow before the test
        // against 255.
        if (part.empty() || part.size() > 3) throw Refusal{"'" + text + "' is not a colour value R,G,B"};
        int v = 0;
        for (char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c))) throw Refusal{"'" + text + "' is not a colour value R,G,B"};
            v = v * 10 + (c - '0');
        }
        if (v > 255) throw Refusal{"'" + text + "': each of R,G,B is 0..255"};
        parts[k] = v;
        // After the third part end is npos and this wraps to 0, but the loop is over and pos is
        // not read again.
        pos = end + 1;
    }
    rgb.red = static_cast<uint8_t>(parts[0]);
    rgb.green = static_cast<uint8_t>(parts[1]);
    rgb.blue = static_cast<uint8_t>(parts[2]);
    return rgb;
}

}  // namespace picture_compiler
