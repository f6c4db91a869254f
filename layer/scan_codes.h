// The keys the game reads, by their make code in scan code set 1: the index into KeyState, and what
// readKey gives after its 0 for a key that types no character. key_map.cpp says which physical key
// sends each code.
#pragma once
#include <cstdint>

namespace Scan {
constexpr uint8_t Esc = 0x01;
constexpr uint8_t Backspace = 0x0E;
constexpr uint8_t Tab = 0x0F;
constexpr uint8_t W = 0x11;
constexpr uint8_t I = 0x17;
constexpr uint8_t Enter = 0x1C;
constexpr uint8_t A = 0x1E;
constexpr uint8_t S = 0x1F;
constexpr uint8_t D = 0x20;
constexpr uint8_t J = 0x24;
constexpr uint8_t K = 0x25;
constexpr uint8_t L = 0x26;
constexpr uint8_t Grave = 0x29;
constexpr uint8_t LeftShift = 0x2A;
constexpr uint8_t B = 0x30;
constexpr uint8_t N = 0x31;
constexpr uint8_t RightShift = 0x36;
constexpr uint8_t Home = 0x47;
constexpr uint8_t Up = 0x48;
constexpr uint8_t Left = 0x4B;
constexpr uint8_t Right = 0x4D;
constexpr uint8_t Down = 0x50;
}  // namespace Scan

// What readKey gives for the keys that type a control character.
namespace ConsoleKey {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Esc = 27;
}  // namespace ConsoleKey
