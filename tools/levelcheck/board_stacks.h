// Boards stacked close one under another: a way padded by walking back and forth along them, the shape
// of a shelf unit rather than of a room. The check names them, so that a room's length comes from its
// furniture and its mechanics instead.
#pragma once
#include <cstdint>
#include <vector>

// A surface a commando can stand on: solid pixels with free space above them, from column to column
// at most StackBoardSag rows higher or lower.
struct Board {
    int x0, x1, y;  // y: its mean row
};

struct BoardStack {
    int x0, x1, y0, y1;  // the span of its boards
    int boards;
};

// Only boards at least this long count: a step or a post top is no board.
constexpr int StackBoardLength = 40;
constexpr int StackBoardSag = 2;
// Each board of a stack is at most this many rows under the one above it, and overlaps it by at least
// StackOverlap columns.
constexpr int StackRowGap = 16;
constexpr int StackOverlap = 24;
// This many such boards in a chain make a stack.
constexpr int StackBoards = 6;

// The standing surfaces of a 320x200 LevelMap below the status line at least minLength columns wide.
std::vector<Board> boardsOf(const uint8_t* map, int minLength);
// The chains of at least StackBoards boards, longest first, none sharing a board.
std::vector<BoardStack> boardStacksOf(const uint8_t* map);
