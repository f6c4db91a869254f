// The pictures we ship, held to what the game does with them: where it prints, where its texture
// shows, which palette entries colour its text, and where the commandos of a Battle start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/pictures/compiler.h"

namespace {

const std::string DataDir = DATA_SOURCE_DIR;

CompiledPicture screen(const std::string& name) {
    CompiledPicture p = compilePictureFile(DataDir + "/screens/" + name, {DataDir + "/pictures"});
    std::string all;
    for (const std::string& e : p.errors) all += e + "\n";
    EXPECT_TRUE(p.errors.empty()) << all;
    return p;
}

int at(const CompiledPicture& p, int x, int y) { return p.pixels[y * 320 + x]; }

double brightness(const Rgb& c) { return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue; }

// A console text cell (column, row counted from 1) covers 8x8 pixels; every cell must be black so
// that the printed characters, drawn on black, sit in the picture without a seam.
bool cellsBlack(const CompiledPicture& p, int column, int row, int count) {
    for (int y = (row - 1) * 8; y < row * 8; ++y)
        for (int x = (column - 1) * 8; x < (column - 1 + count) * 8; ++x)
            if (at(p, x, y) != 0) return false;
    return true;
}

bool hasDrawing(const CompiledPicture& p, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (at(p, x, y) != 0) return true;
    return false;
}

}  // namespace

TEST(GamePictures, TitleLeavesTheTextureAndThePanelTheirRows) {
    const CompiledPicture p = screen("paajuttu.pic");
    int open = 0;
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 320; ++x) {
            const int c = at(p, x, y);
            ASSERT_TRUE(c <= 99) << "colour " << c << " at " << x << "," << y << " would be painted over by the texture";
            open += c == 0;
        }
    EXPECT_GT(open, 320 * 136 / 3);  // the texture must have room to show
    EXPECT_TRUE(hasDrawing(p, 0, 0, 319, 135));
    for (int y = 160; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(at(p, x, y), 0) << x << "," << y;
    // The story font colours its glyph rows with 22..28 and the key heading with 24..30: one gradient.
    for (int i = 23; i <= 30; ++i) EXPECT_LT(brightness(p.palette[i]), brightness(p.palette[i - 1])) << i;
    EXPECT_GT(brightness(p.palette[30]), 80.0);
}

TEST(GamePictures, BriefingKeepsItsTextRowsDarkAndItsGradientRising) {
    const CompiledPicture p = screen("joukkio.pic");
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(at(p, x, y), 0) << x << "," << y;
    for (int i = 21; i <= 30; ++i) EXPECT_GT(brightness(p.palette[i]), brightness(p.palette[i - 1])) << i;
    EXPECT_GT(brightness(p.palette[20]), 50.0);  // the dim ends must still read
    EXPECT_TRUE(hasDrawing(p, 0, 60, 319, 199));
}

TEST(GamePictures, StatisticsCellsAreClearAndLabelled) {
    const CompiledPicture p = screen("gamestat.pic");
    struct Counter {
        int row, column, width;
    } counters[] = {{9, 9, 4}, {13, 10, 4}, {18, 9, 4}, {24, 11, 2}};
    for (int player = 0; player < 3; ++player)
        for (const Counter& c : counters) {
            SCOPED_TRACE("player " + std::to_string(player + 1) + ", row " + std::to_string(c.row));
            EXPECT_TRUE(cellsBlack(p, c.column + 13 * player, c.row, c.width));
            // a label to the left, on the same text row
            const int y0 = (c.row - 1) * 8;
            EXPECT_TRUE(hasDrawing(p, 104 * player + 2, y0, 104 * player + 48, y0 + 7));
        }
}

TEST(GamePictures, HiscoreFramesTheTableAndKeepsTheNameEntryClear) {
    const CompiledPicture p = screen("hiscore.pic");
    EXPECT_TRUE(cellsBlack(p, 17, 10, 9));   // "Tiimipeli"
    for (int row = 11; row <= 13; ++row) EXPECT_TRUE(cellsBlack(p, 14, row, 14)) << row;
    EXPECT_TRUE(cellsBlack(p, 11, 7, 18));   // "Player 1  Scoring!"
    EXPECT_TRUE(cellsBlack(p, 11, 10, 15));  // the score and the name being typed
    // a frame all round the table and the name entry
    EXPECT_TRUE(hasDrawing(p, 104, 36, 223, 47));
    EXPECT_TRUE(hasDrawing(p, 104, 104, 223, 115));
    EXPECT_TRUE(hasDrawing(p, 60, 72, 79, 103));
    EXPECT_TRUE(hasDrawing(p, 232, 72, 251, 103));
}

TEST(GamePictures, EndingCompiles) {
    const CompiledPicture p = screen("lopetus.pic");
    EXPECT_TRUE(hasDrawing(p, 0, 0, 319, 199));
}

// Every arena: all three start markers; commandos 1 and 2 mirror each other; every commando starts
// standing on something or held by a zone, never in the air, and not on a pickup.
TEST(GamePictures, ArenasAreFairForAllThreeCommandos) {
    int arenas = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir + "/arenas")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("S-", 0) != 0 || entry.path().extension() != ".pic") continue;
        SCOPED_TRACE(name);
        ++arenas;
        EXPECT_LE(entry.path().stem().string().size(), 8u);  // an 8.3 name
        const CompiledPicture p = compilePictureFile(entry.path().string(), {DataDir + "/pictures"});
        std::string all;
        for (const std::string& e : p.errors) all += e + "\n";
        ASSERT_TRUE(p.errors.empty()) << all;
        const PlacedMarker* start[3] = {};
        for (const PlacedMarker& m : p.markers)
            for (int k = 0; k < 3; ++k)
                if (m.colour == (k == 0 ? 251 : k == 1 ? 242 : 243)) start[k] = &m;
        ASSERT_TRUE(start[0] && start[1] && start[2]);
        EXPECT_EQ(start[0]->x + 2 + start[1]->x, 319);
        EXPECT_EQ(start[0]->y, start[1]->y);
        for (int k = 0; k < 3; ++k) {
            const int x = start[k]->x, y = start[k]->y;
            bool held = false;
            for (int c = 0; c < 3; ++c) {
                const int below = at(p, x + c, y + 4);
                if (below >= 1 && below <= 127) held = true;
                for (int r = 0; r < 4; ++r) {
                    const int inside = at(p, x + c, y + r);
                    if (inside == 254 || inside == 253 || inside == 239) held = true;
                }
            }
            EXPECT_TRUE(held) << "commando " << k + 1 << " starts in the air";
            // nothing to collect before the first key: the pickup scan covers a 4x4 area
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const int v = at(p, x + c, y + r);
                    EXPECT_TRUE(v != 244 && v != 245) << "commando " << k + 1 << " starts on a pickup";
                }
        }
    }
    EXPECT_GE(arenas, 4);
}

// The example arena of the data folder's README compiles as it stands, so the documentation stays true.
TEST(GamePictures, TheReadmeExampleCompiles) {
    std::ifstream in(DataDir + "/README.md");
    std::string line, example;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("    # S-tiny.pcx", 0) == 0) inside = true;
        if (inside && line.rfind("    ", 0) != 0 && !line.empty()) break;
        if (inside) example += (line.size() >= 4 ? line.substr(4) : "") + "\n";
    }
    ASSERT_FALSE(example.empty());
    const CompiledPicture p = compilePictureString(example, {DataDir + "/pictures"});
    std::string all;
    for (const std::string& e : p.errors) all += e + "\n";
    EXPECT_TRUE(p.errors.empty()) << all << example;
    EXPECT_EQ(p.markers.size(), 4u);
}
