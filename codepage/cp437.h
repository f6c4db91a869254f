// Code page 437, the character set of every text the game and the help viewer show, and its way to
// and from UTF-8: the one table the game, the viewer and the text converter share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The Unicode character that the PC shows for a code page 437 byte; 0 gives U+0000.
uint32_t cp437ToUnicode(uint8_t byte);
// The code page 437 byte for a Unicode character, or -1 when the code page has none.
int unicodeToCp437(uint32_t codePoint);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, uint32_t codePoint);
// Decodes the next UTF-8 character of text at pos (moving pos on); a bad byte gives U+FFFD.
uint32_t nextUtf8(const std::string& text, size_t& pos);
