// The shell's own texts keep to their limits: story lines that fit the font and the screen, and quotations of
// one or two lines.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "layer/font.h"
#include "shell/quotations.h"
#include "shell/story_screen.h"

TEST(Texts, StoryLinesHaveTheirLengthsAndFitTheScreen) {
    // Exact lengths, so a changed story text needs its number changed here too.
    const size_t lengths[StoryLineCount] = {78, 78, 74, 72, 77, 42};
    for (int i = 0; i < StoryLineCount; ++i) {
        const std::string line = StoryLines[i];
        EXPECT_EQ(line.size(), lengths[i]) << "line " << i;
        // Starts at the line's own left edge, so the sum ends at the column just past the last
        // glyph; exactly 320 still fits.
        int width = StoryLineX[i];
        for (unsigned char c : line) {
            // Has to come before the lookup below: FontWidths is indexed from the space, so a byte
            // under 32 would give a negative index. ASSERT leaves the test at once, where EXPECT
            // would go on to read it.
            ASSERT_TRUE(c >= 32 && c <= 126) << "line " << i << " has a character the font lacks";
            width += FontWidths[c - 32];
        }
        EXPECT_LE(width, 320) << "line " << i << " runs off the screen";
    }
}

TEST(Texts, QuotationsAreOneOrTwoLines) {
    int twoLines = 0;
    for (int i = 0; i < QuotationCount; ++i) {
        const std::string q = Quotations[i];
        EXPECT_GE(q.size(), 16u) << i;
        EXPECT_LE(q.size(), 110u) << i;
        const size_t lineBreak = q.find("\r\n");
        if (lineBreak != std::string::npos) {
            ++twoLines;
            EXPECT_GT(lineBreak, 0u) << i;
            EXPECT_LT(lineBreak + 2, q.size()) << i << ": the break must be inside";
            EXPECT_EQ(q.find_first_of("\r\n", lineBreak + 2), std::string::npos) << i << ": one break only";
        } else {
            EXPECT_EQ(q.find_first_of("\r\n"), std::string::npos) << i;
        }
        // Looking back at the earlier quotations alone still compares each pair once.
        for (int j = 0; j < i; ++j) EXPECT_STRNE(Quotations[i], Quotations[j]);
    }
    EXPECT_EQ(twoLines, 5);
}
