// Sources written in haste: the compiler must neither crash nor hang, and every complaint it has
// names a line. Deterministic: the same seeds give the same sources on every run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tools/pictures/compiler.h"

namespace {

// Real keywords, names, expressions, values out of range and stray characters are mixed, so that
// some lines fail at once and others only after a few good words. A change to the list changes the
// sources of the seeds, since words are picked by index.
const char* const Words[] = {
    "picture", "level", "screen", "colour", "ramp", "solid", "back", "any", "let", "layer", "fill", "rect",
    "frame", "line", "poly", "ellipse", "pixel", "flood", "dither", "pattern", "gradient", "material", "zone",
    "start", "enemy", "text", "scale", "mirror", "left", "right", "repeat", "at", "end", "include", "water",
    "deadly", "exit", "climb", "striped", "wood", "tiles", "checker", "vgrad", "v", "h", "wall", "wall.3",
    "wall.2-5", "dither:wall:black", "wood:wall", "hstripes:1:2:3", "x+3", "x*y-2", "1,2,3", "255,255,255",
    "300,1,1", "wanderer", "slowchaser", "lightred", "0", "1", "2", "3", "-1", "120", "150", "254", "999999",
    "-999999", "2001", "64", "9", "196", "317", "Ä", "#", "@",
};

// The three good lines at the top give wall, x and y a meaning, so that random lines using them
// can get past the name lookup. About a third of the words are numbers from -50 to 400, the rest
// come from the list. The distributions may draw differently in another standard library, so a
// failing seed is sure to repeat only with the same one.
std::string randomSource(std::mt19937& rng, int lines) {
    std::string text = "colour back wall 150 40,40,60\nlet x 10\nlet y 20\n";
    // Both bounds are inclusive, hence the - 1 for the last index.
    std::uniform_int_distribution<int> wordCount(1, 9), pick(0, sizeof Words / sizeof Words[0] - 1),
        number(-50, 400);
    for (int i = 0; i < lines; ++i) {
        const int n = wordCount(rng);
        for (int k = 0; k < n; ++k) {
            if (k) text += ' ';
            text += (rng() % 3 == 0) ? std::to_string(number(rng)) : Words[pick(rng)];
        }
        text += '\n';
    }
    return text;
}

}  // namespace

TEST(PictureRobustness, RandomSourcesAreAnsweredLineByLine) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const std::string source = randomSource(rng, 40);
        const CompiledPicture p = compilePictureString(source);
        // Even a source full of errors gives a picture of full size.
        ASSERT_EQ(p.pixels.size(), 320u * 200u);
        // rfind with position 0 finds the text only at the very start, so this tests a prefix.
        for (const std::string& e : p.errors) ASSERT_EQ(e.rfind("picture", 0), 0u) << "seed " << seed << ": " << e;
    }
}

TEST(PictureRobustness, HugeShapesAndRunawayRepeatsAreBounded) {
    const std::string starts = "start 1 10 100\nstart 2 20 100\nstart 3 30 100\n";
    // Coordinates far outside the picture are accepted and the shapes cut to fit; the rectangle
    // alone covers all of it.
    const CompiledPicture big = compilePictureString(
        "colour back wall 150 40,40,60\nrect wall -2000 -2000 4000 4000\nellipse wall 160 100 2000 2000\n"
        "line wall -2000 -2000 2000 2000 32\npoly wall -2000 0 2000 0 0 2000\n" + starts);
    EXPECT_TRUE(big.errors.empty());
    EXPECT_EQ(big.pixels[0], 150);
    const CompiledPicture far = compilePictureString("colour back wall 150 40,40,60\nrect wall 0 0 999999 5\n" + starts);
    ASSERT_FALSE(far.errors.empty());
    EXPECT_NE(far.errors[0].find("picture:2:"), std::string::npos);
    // Three nested repeats make 400 * 400 * 400 = 64 million turns, so the compiler has to stop at
    // a limit on statements instead of running them all.
    const CompiledPicture runaway = compilePictureString(
        "colour back wall 150 40,40,60\nrepeat 400 0 0\nrepeat 400 0 0\nrepeat 400 0 0\npixel wall 5 5\nend\nend\nend\n" + starts);
    ASSERT_FALSE(runaway.errors.empty());
    EXPECT_NE(runaway.errors[0].find("statements carried out"), std::string::npos) << runaway.errors[0];
}
