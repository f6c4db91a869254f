// Turning the readable UTF-8 sources of the game's texts into the code page 437
// files the game and the help viewer read.
//
// Source rules, for both kinds of text:
//  - UTF-8; every character must exist in code page 437 as a printable character.
//  - Lines end in LF (a CR before it is dropped); the output ends them in CR LF.
//  - A line that starts with "%%" is a comment and is left out.
//  - No tabs or other control characters (the help viewer would show nothing for
//    them) and no line longer than 78 characters.
// The help file: plain text, at most 10000 bytes once converted (the viewer holds
// no more). The end text: colours are written by name in braces:
//    {yellow}       text colour, one of the 16 names below
//    {bg:blue}      background colour, one of the first eight names
//    {{             a literal "{"
//  and a backquote may not appear as itself, since the game reads it as the
//  start of a colour escape.
#pragma once

#include <string>
#include <string_view>

namespace textconv {

enum class TextKind { HelpFile, EndText };

constexpr std::size_t HelpFileLimit = 10000;
constexpr std::size_t MaxLineLength = 78;

struct ConvertResult {
    bool ok = false;
    std::string bytes;  // the converted file
    int line = 0;       // the source line of the error, 0 for the whole file
    std::string error;
};

ConvertResult convertText(std::string_view source, TextKind kind);

// The colour number (0-15) for a name, or -1.
int colourByName(std::string_view name);

}  // namespace textconv
