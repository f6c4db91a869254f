// A growing byte buffer with the little- and big-endian writes the tracker formats need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace music {

struct ByteOut {
    std::vector<uint8_t> bytes;

    void u8(unsigned v) { bytes.push_back(uint8_t(v)); }
    void u16le(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32le(uint32_t v) {
        u16le(v & 0xFFFF);
        u16le(v >> 16);
    }
    void u16be(unsigned v) {
        u8((v >> 8) & 0xFF);
        u8(v & 0xFF);
    }
    // Writes `text` into a field of `size` bytes, cut short or padded with zeros.
    void text(const std::string& s, size_t size) {
        for (size_t i = 0; i < size; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void padTo(size_t boundary) {
        while (bytes.size() % boundary) u8(0);
    }
    void putU16le(size_t at, unsigned v) {
        bytes[at] = uint8_t(v & 0xFF);
        bytes[at + 1] = uint8_t((v >> 8) & 0xFF);
    }
    size_t size() const { return bytes.size(); }
};

}  // namespace music
