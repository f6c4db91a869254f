/*
 * Finds the surfaces of a map that can be stood on and groups those lying close under one another
 * into stacks. Standing pixels are joined column by column into sets, and each set that is wide
 * enough becomes a board with its column span and mean row. The boards come out sorted from top to
 * bottom, and the stack search relies on that order: it takes out the longest chain, then searches
 * the rest again until the best chain left is too short.
 */
#include "tools/levelcheck/board_stacks.h"

#include <algorithm>

#include "play/level_colours.h"

namespace {
constexpr int Width = 320, Height = 200, FirstRow = 9;

bool standsOn(const uint8_t* map, int x, int y) {
    return solid(map[y * Width + x]) && !solid(map[(y - 1) * Width + x]);
}

// Both ends count: columns 0..49 and 30..79 share 49 - 30 + 1 = 20. Zero or less means they share
// none.
int overlap(const Board& a, const Board& b) { return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) + 1; }
}  // namespace

std::vector<Board> boardsOf(const uint8_t* map, int minLength) {
    // A surface that sags or steps by a row or two from one column to the next is still one board: the
    // commandos walk, swim or slide along it all the same.
    std::vector<int> parent(Width * Height, -1);
    // Each lookup shortens the path it follows. The index must be a standing pixel, since a parent
    // of -1 cannot be followed.
    auto find = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (int y = FirstRow + 1; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (standsOn(map, x, y)) parent[y * Width + x] = y * Width + x;
    for (int x = 1; x < Width; ++x)
        for (int y = FirstRow + 1; y < Height; ++y) {
            if (parent[y * Width + x] < 0) continue;
            // A pixel at row 100 joins those at rows 98 to 102 in the column to its left.
            for (int d = -StackBoardSag; d <= StackBoardSag; ++d) {
                const int row = y + d;
                if (row <= FirstRow || row >= Height || parent[row * Width + x - 1] < 0) continue;
                parent[find(row * Width + x - 1)] = find(y * Width + x);
            }
        }
    struct Span {
        int x0 = Width, x1 = -1;
        long rows = 0, pixels = 0;
    };
    std::vector<Span> spans(Width * Height);
    for (int i = 0; i < Width * Height; ++i) {
        if (parent[i] < 0) continue;
        Span& s = spans[find(i)];
        s.x0 = std::min(s.x0, i % Width), s.x1 = std::max(s.x1, i % Width);
        s.rows += i / Width, ++s.pixels;
    }
    std::vector<Board> boards;
    // Only the root pixel of a set has counts; testing them first also keeps the division from
    // zero. The mean is rounded: rows 100, 101 and 101 give (302 + 1) / 3 = 101.
    for (const Span& s : spans)
        if (s.pixels && s.x1 - s.x0 + 1 >= minLength)
            boards.push_back({s.x0, s.x1, static_cast<int>((s.rows + s.pixels / 2) / s.pixels)});
    std::stable_sort(boards.begin(), boards.end(), [](const Board& a, const Board& b) { return a.y < b.y; });
    return boards;  // by their mean row
}

std::vector<BoardStack> boardStacksOf(const uint8_t* map) {
    const std::vector<Board> boards = boardsOf(map, StackBoardLength);
    const size_t n = boards.size();
    std::vector<bool> used(n, false);
    std::vector<BoardStack> stacks;
    for (;;) {
        // The longest chain of boards not yet in a stack ending at each board, each link a board close
        // under the one before it.
        std::vector<int> length(n, 1), previous(n, -1);
        int best = -1;
        for (size_t j = 0; j < n; ++j) {
            if (used[j]) continue;
            // Boards are sorted by row, so each possible upper neighbour has its final chain
            // length by now.
            for (size_t i = 0; i < j; ++i) {
                const int gap = boards[j].y - boards[i].y;
                if (used[i] || gap < 1 || gap > StackRowGap || overlap(boards[i], boards[j]) < StackOverlap) continue;
                if (length[i] + 1 > length[j]) length[j] = length[i] + 1, previous[j] = static_cast<int>(i);
            }
            if (best < 0 || length[j] > length[best]) best = static_cast<int>(j);
        }
        // Every stack taken uses up its boards, so the loop comes to an end.
        if (best < 0 || length[best] < StackBoards) break;
        BoardStack s{Width, -1, Height, -1, 0};
        for (int k = best; k >= 0; k = previous[k]) {
            used[k] = true;
            s.x0 = std::min(s.x0, boards[k].x0), s.x1 = std::max(s.x1, boards[k].x1);
            s.y0 = std::min(s.y0, boards[k].y), s.y1 = std::max(s.y1, boards[k].y);
            ++s.boards;
        }
        stacks.push_back(s);
    }
    return stacks;
}
