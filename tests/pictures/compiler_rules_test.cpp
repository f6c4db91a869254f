// Sources the compiler must refuse, each with the line that breaks the rule named in the message.
#include <gtest/gtest.h>

#include <string>

#include "tools/pictures/compiler.h"

namespace {

const std::string Starts = "start 1 10 100\nstart 2 20 100\nstart 3 30 100\n";

// One source and the complaint it must cause. The source is a std::string because most cases join
// their text with Starts.
struct Refused {
    const char* what;
    std::string source;
    int line;            // the line the message must name
    const char* phrase;  // and a part of what it says
};

bool mentions(const std::vector<std::string>& errors, const std::string& where, const std::string& phrase) {
    for (const std::string& e : errors)
        if (e.rfind(where, 0) == 0 && e.find(phrase) != std::string::npos) return true;
    return false;
}

// One message per line, for the text of a failed check.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += e + "\n";
    return s;
}

}  // namespace

TEST(PictureRules, RefusedSourcesNameTheLine) {
    const Refused cases[] = {
        {"solid colour drawn as background", "colour solid wood 20 90,60,30\nrect wood 0 50 10 10\n" + Starts, 2,
         "layer back"},
        {"background colour declared solid", "colour solid wall 150 50,50,50\n" + Starts, 1,
         "cannot be declared solid"},
        {"background ramp reaching into the solid colours", "ramp back wall 120 140 0,0,0 9,9,9\n" + Starts, 1,
         "background colours are 133..238"},
        {"background colour drawn in layer solid",
         "colour back wall 150 50,50,50\nlayer solid\nrect wall 0 50 10 10\n" + Starts, 3, "never solid"},
        {"special colour drawn by number", "layer solid\nrect 254 0 50 10 10\n" + Starts, 2, "zone"},
        {"marker colour drawn by number", "rect 130 0 50 10 10\n" + Starts, 1, "enemy KIND X Y"},
        {"standard colour redefined", "colour solid mine 5 1,2,3\n" + Starts, 1, "fixed standard colours"},
        {"colour without a palette entry", "layer solid\nrect 40 0 50 10 10\n" + Starts, 2, "no palette entry"},
        {"start marker in the status rows", "start 1 10 5\nstart 2 20 100\nstart 3 30 100\n", 1, "rows 0..8"},
        {"enemy marker in the status rows", Starts + "enemy wanderer 50 8\n", 4, "rows 0..8"},
        {"enemy marker whose sprite reaches the status rows", Starts + "enemy hpatrol 50 9\n", 4, "too near the edge"},
        {"start marker at the right edge", "start 1 318 100\nstart 2 20 100\nstart 3 30 100\n", 1, "too near the edge"},
        {"start marker on the bottom rows", "start 1 10 197\nstart 2 20 100\nstart 3 30 100\n", 1,
         "too near the edge"},
        {"start marker inside solid ground",
         "colour solid floor 20 90,60,30\nlayer solid\nrect floor 0 102 320 10\n" + Starts, 4, "solid colour 20"},
        {"enemy inside solid ground", "layer solid\nrect lightgrey 0 150 320 10\n" + Starts + "enemy wanderer 60 149\n", 6,
         "solid colour 7"},
        {"start marker in deadly matter", "zone deadly rect 8 100 6 6\n" + Starts, 2, "deadly"},
        {"markers side by side", Starts + "enemy slowchaser 11 120\nenemy fastchaser 12 120\n", 5, "touches another marker"},
        {"two markers on one pixel", Starts + "enemy slowchaser 60 120\nenemy wanderer 60 120\n", 5, "same pixel"},
        {"second start marker for commando 2", Starts + "start 2 60 100\n", 4, "second start marker for commando 2"},
        {"one-pixel deadly zone", Starts + "zone deadly pixel 100 100\n", 4, "too small"},
        {"deadly zone two pixels apart (no box holds both)", Starts + "zone deadly line 100 100 100 104\nlayer solid\nrect lightgrey 100 101 1 3\n", 4,
         "too small"},
        {"one-pixel water", Starts + "zone water pixel 100 100\n", 4, "too small"},
        {"exit without a whole 3x4 block", Starts + "zone exit rect 100 100 2 10\n", 4, "whole 3x4 block"},
        {"zone covered by later drawing", Starts + "zone spring rect 100 100 5 2\ncolour back wall 150 1,1,1\nrect wall 90 90 30 30\n",
         4, "no pixel left"},
        {"zone entirely in the status rows", Starts + "zone pickup rect 10 0 5 5\n", 4, "rows 0..8"},
        {"unknown zone", Starts + "zone lava rect 1 1 5 5\n", 4, "not a special zone"},
        {"unknown statement", "circle red 1 1 5\n" + Starts, 1, "unknown statement"},
        {"missing include", "include nowhere.pal\n" + Starts, 1, "cannot find"},
        {"undefined colour name", "rect sky 0 0 5 5\n" + Starts, 1, "no colour is named 'sky'"},
        {"ramp used as one colour", "ramp back wall 140 145 0,0,0 9,9,9\nrect wall 0 0 5 5\n" + Starts, 2, "is a ramp"},
        {"ramp element out of range", "ramp back wall 140 145 0,0,0 9,9,9\nrect wall.6 0 0 5 5\n" + Starts, 2,
         "colours 0..5"},
        {"zero width", "colour back wall 150 1,1,1\nrect wall 0 0 0 5\n" + Starts, 2, "at least 1"},
        {"bad colour value", "colour back wall 150 1,1,300\n" + Starts, 1, "0..255"},
        {"repeat without end", Starts + "repeat 3 10 0\nenemy wanderer 100 100\n", 4, "no matching 'end'"},
        {"a value that was never set", "colour back wall 150 1,1,1\nrect wall x 0 5 5\n" + Starts, 2, "has no value"},
        {"picture kind after drawing", "colour back wall 150 1,1,1\npicture screen\n", 2, "comes before"},
        {"zone in a screen picture", "picture screen\nzone water rect 0 0 10 10\n", 2, "level pictures"},
        {"text with a letter the font lacks", "layer solid\ntext lightred 10 20 Hei@\n" + Starts, 2, "'@'"},
    };
    // A source may cause further complaints; only the expected one is looked for. The joined list
    // shows what came instead when it is missing.
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const CompiledPicture p = compilePictureString(c.source);
        EXPECT_TRUE(mentions(p.errors, "picture:" + std::to_string(c.line) + ":", c.phrase)) << joined(p.errors);
    }
}

TEST(PictureRules, MissingStartMarkersAreEachReported) {
    const CompiledPicture p = compilePictureString("start 2 20 100\n");
    // A marker that is absent has no line to point to, so only the name of the source is asked for
    // here.
    EXPECT_TRUE(mentions(p.errors, "picture", "no start marker for commando 1")) << joined(p.errors);
    EXPECT_TRUE(mentions(p.errors, "picture", "no start marker for commando 3")) << joined(p.errors);
    // Commando 2 has its marker, so the check must look at each commando by itself and not just at
    // the number of markers.
    EXPECT_FALSE(mentions(p.errors, "picture", "no start marker for commando 2")) << joined(p.errors);
}

TEST(PictureRules, SixtyEnemiesAreFineButNotSixtyOne) {
    // The markers stand at x 5, 10 and so on to 5 + 59 * 5 = 300. The step of 5 keeps them apart,
    // since markers that touch are refused for another reason.
    std::string sixty = Starts + "repeat 60 5 0\nenemy wanderer 5 150\nend\n";
    // The second compile runs only if the check fails, because gtest evaluates the streamed text
    // only then.
    EXPECT_TRUE(compilePictureString(sixty).errors.empty()) << joined(compilePictureString(sixty).errors);
    const CompiledPicture p = compilePictureString(sixty + "enemy wanderer 100 180\n");
    EXPECT_TRUE(mentions(p.errors, "picture:7:", "more than 60 enemies")) << joined(p.errors);
}

TEST(PictureRules, ZonesAtTheirSmallestAreAccepted) {
    // Two deadly pixels one above the other fit one box; a 3x4 exit is whole; one spring pixel acts.
    const CompiledPicture p = compilePictureString(Starts +
                                                   "zone deadly rect 100 100 1 2\n"
                                                   "zone exit rect 200 100 3 4\n"
                                                   "zone spring pixel 150 150\n"
                                                   "zone slide rect 50 180 40 2\n");
    // Only errors count here. The spring at row 150 hangs in the air, which is a matter for a
    // warning.
    EXPECT_TRUE(p.errors.empty()) << joined(p.errors);
}

// A spring or a belt floating in the air only acts on a commando falling through it: worth a warning,
// not a refusal. On a surface, or up to four rows over one, it is quiet.
TEST(PictureRules, PadsAndBeltsInTheAirAreReported) {
    const std::string floor = "layer solid\nrect lightgrey 0 180 320 20\n";
    // The first spring fills rows 178 and 179 and rests on the ground. The big spring at row 176
    // has three empty rows below it, which puts the ground four rows down, the farthest distance
    // that stays quiet. The striped belt ends at row 151, far above the ground.
    struct Case {
        const char* zone;
        bool warned;
    } cases[] = {
        {"zone spring rect 50 178 6 2", false},
        {"zone bigspring rect 50 176 6 1", false},
        {"zone conveyorleft rect 50 179 60 1", false},
        {"zone conveyorright rect 50 150 60 2 striped", true},
        {"zone spring rect 50 100 6 2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const CompiledPicture p = compilePictureString(floor + c.zone + "\n" + Starts);
        EXPECT_TRUE(p.errors.empty()) << joined(p.errors);
        // A floating zone gives a single warning, not one for each of its pixels.
        EXPECT_EQ(p.warnings.size(), c.warned ? 1u : 0u) << joined(p.warnings);
        // EXPECT does not end the test, so without the check for an empty list a missing warning
        // would lead to reading an element that is not there.
        if (c.warned && !p.warnings.empty()) {
            EXPECT_NE(p.warnings[0].find("picture:3:"), std::string::npos);
        }
    }
}

TEST(PictureRules, ScreenPicturesNeedNoMarkersAndMayUseAnyColour) {
    // Neither 250 nor 40 lies in the background range 133..238 of a level, yet both are declared
    // with "any" and drawn without a layer statement. The rectangles also start at row 0, and no
    // start markers are added.
    const CompiledPicture p = compilePictureString(
        "picture screen\ncolour any glow 250 255,255,0\ncolour any sky 40 0,0,80\nrect glow 0 0 10 10\nrect sky 10 0 10 10\n");
    EXPECT_TRUE(p.errors.empty()) << joined(p.errors);
    EXPECT_FALSE(p.levelPicture);
    EXPECT_EQ(p.pixels[0], 250);
    // Index 10 is x 10 in row 0, the first pixel to the right of the glow rectangle, which covers
    // x 0..9.
    EXPECT_EQ(p.pixels[10], 40);
}
