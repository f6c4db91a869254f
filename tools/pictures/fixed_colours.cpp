/*
 * Sorts palette indexes into classes and holds the tables that give standard colours, special
 * zones and enemy kinds their names and values. The statements look names up through findZone and
 * findEnemyKind, which report an unknown name by a null pointer or NoEnemy and leave the refusal
 * to the caller. fixedColour works the other way, from index to colour: it tries the standard
 * table, then the zone table, then the class from classOfIndex. The tables are constant, so the
 * lookups can be made in any order.
 */
#include "tools/pictures/fixed_colours.h"

// Each range test relies on the ones before it: 130 is past the solid colours and not past the
// enemy markers, so it is an enemy marker. An index must already be within the palette, as there
// is no answer for one outside it.
ColourClass classOfIndex(int index) {
    if (index == FreeColour) return ColourClass::Black;
    if (index <= 15) return ColourClass::Standard;
    // The slide colour 120 lies inside the solid range 16..127, so it must be picked out before
    // the next test.
    if (index == SlideColour) return ColourClass::Slide;
    if (index <= LastSolidColour) return ColourClass::Solid;
    if (index <= LastEnemyMarker) return ColourClass::EnemyMarker;
    if (index <= LastBackgroundColour) return ColourClass::Background;
    // Above the background range the start markers and spare colours are single values, so they
    // are looked up one by one; what remains is a special zone colour.
    for (uint8_t marker : StartMarkers)
        if (index == marker) return ColourClass::StartMarker;
    for (uint8_t spare : SpareColours)
        if (index == spare) return ColourClass::Spare;
    return ColourClass::Special;
}

const char* classDescription(ColourClass c) {
    switch (c) {
        case ColourClass::Black: return "colour 0 (free, black)";
        case ColourClass::Standard: return "a standard text-mode colour (1..15, solid)";
        case ColourClass::Solid: return "a solid colour (16..127)";
        case ColourClass::Slide: return "the slide colour 120";
        case ColourClass::EnemyMarker: return "an enemy marker colour (128..132)";
        case ColourClass::Background: return "a background colour (133..238)";
        case ColourClass::Special: return "a special zone colour";
        case ColourClass::StartMarker: return "a start marker colour";
        case ColourClass::Spare: return "a reserved colour (240, 250, 255)";
    }
    // Reached only by a value that is not one of the enumerators. With no default case, a compiler
    // can warn when a new class has no text.
    return "?";
}

// Each row's position must equal its index, because fixedColour uses the index as the subscript.
const NamedIndex StandardColours[16] = {
    {"black", 0, {0, 0, 0}, ""},
    {"blue", 1, {0, 0, 170}, ""},
    {"green", 2, {0, 170, 0}, ""},
    {"cyan", 3, {0, 170, 170}, ""},
    {"red", 4, {170, 0, 0}, ""},
    {"magenta", 5, {170, 0, 170}, ""},
    {"brown", 6, {170, 85, 0}, ""},
    {"lightgrey", 7, {170, 170, 170}, ""},
    {"darkgrey", 8, {85, 85, 85}, ""},
    {"lightblue", 9, {85, 85, 255}, ""},
    {"lightgreen", 10, {85, 255, 85}, ""},
    {"lightcyan", 11, {85, 255, 255}, ""},
    {"lightred", 12, {255, 85, 85}, ""},
    {"lightmagenta", 13, {255, 85, 255}, ""},
    {"yellow", 14, {255, 255, 85}, ""},
    {"white", 15, {255, 255, 255}, ""},
};

// Names and indexes must stay unique, since the searches stop at the first match. Row order is
// also the order in which zoneNameList shows the names. The slide colour has its row here although
// classOfIndex gives it a class of its own.
const ZoneKind ZoneKinds[] = {
    {"nogravity", NoGravityColour, {176, 236, 248}, 1, false, "gravity off, the jump key works (air from a vent, bubbles)"},
    {"bigspring", HighSpringColour, {150, 255, 60}, 1, false, "spring pad: lifts about 91 pixels"},
    {"pickupwater", PickupToWater, {255, 236, 120}, 1, false, "pickup, 1 point; a collected pixel becomes water"},
    {"pickup", PickupToEmpty, {255, 200, 32}, 1, false, "pickup, 1 point; a collected pixel becomes colour 0"},
    {"conveyorleft", CarryLeftColour, {240, 200, 0}, 1, false, "carries a commando left"},
    {"conveyorright", CarryRightColour, {255, 232, 64}, 1, false, "carries a commando right"},
    {"spring", LowSpringColour, {40, 224, 40}, 1, false, "spring pad: lifts about 61 pixels"},
    {"deadly", DeadlyColour, {255, 72, 16}, DeadlyPixels, false, "takes a life when 2 pixels are in the box"},
    {"exit", ExitColour, {255, 244, 200}, ExitPixels, true, "level exit when 2 pixels are in the box (story levels)"},
    {"climb", ClimbColour, {150, 96, 40}, 1, false, "rope or ladder: gravity off, up and down move"},
    {"water", WaterColour, {48, 112, 232}, SwimPixels, false, "water: swim with 2 pixels in the box"},
    {"slide", SlideColour, {196, 216, 236}, 1, false, "solid and slippery: the speed dies away slowly"},
};
// Worked out from the table, so a new row is counted, and listed by zoneNameList, without further
// change.
const int ZoneKindCount = sizeof ZoneKinds / sizeof ZoneKinds[0];

// The match is exact, including case. The pointer leads into the constant table and stays valid
// for the whole run, so zoneStatement can keep it in its zone records.
const ZoneKind* findZone(const std::string& name) {
    for (const ZoneKind& z : ZoneKinds)
        if (name == z.name) return &z;
    return nullptr;
}

// The same five names are spelled out in the refusal text of enemyStatement, so a change here
// needs one there.
const EnemyKindName EnemyKindNames[5] = {
    {"slowchaser", SlowChaser}, {"fastchaser", FastChaser}, {"wanderer", Wanderer},
    {"vpatrol", VerticalPatroller}, {"hpatrol", HorizontalPatroller},
};

EnemyKind findEnemyKind(const std::string& name) {
    for (const EnemyKindName& e : EnemyKindNames)
        if (name == e.name) return e.kind;
    return NoEnemy;
}

// Tells whether an index has a colour the source may not choose, and sets rgb only when it returns
// true. Index 4 is fixed in any picture, 120 only in level pictures, and 50 in neither.
bool fixedColour(int index, bool levelPicture, Rgb& rgb) {
    if (index >= 0 && index <= 15) {
        rgb = StandardColours[index].rgb;
        return true;
    }
    if (!levelPicture) return false;
    // Searched before the class switch, which has no case for the slide or special classes and
    // would answer false for them.
    for (const ZoneKind& z : ZoneKinds)
        if (z.index == index) {
            rgb = z.rgb;
            return true;
        }
    switch (classOfIndex(index)) {
        // Markers vanish at set-up; loud colours make a stray one easy to spot in a preview.
        case ColourClass::EnemyMarker: rgb = {255, 0, 255}; return true;
        case ColourClass::StartMarker: rgb = {0, 255, 255}; return true;
        case ColourClass::Spare: rgb = {0, 0, 0}; return true;
        default: return false;
    }
}
