// The palette entries every picture shares: the 16 text-mode colours, the special zones that the
// commandos react to, the markers the level set-up removes, and the slide colour.
#pragma once
#include <cstdint>
#include <string>

#include "play/level_colours.h"
#include "tools/pictures/pcx_writer.h"

// What a palette index may be used for in a level picture.
enum class ColourClass { Black, Standard, Solid, Slide, EnemyMarker, Background, Special, StartMarker, Spare };

ColourClass classOfIndex(int index);
const char* classDescription(ColourClass c);

struct NamedIndex {
    const char* name;
    int index;
    Rgb rgb;
    const char* meaning;
};

// Colours 0..15: black and the standard 16-colour text-mode values, under their usual names.
extern const NamedIndex StandardColours[16];

// The special zones by name (water, climb, ...), each with its fixed colour.
struct ZoneKind {
    const char* name;
    int index;
    Rgb rgb;
    int pixelsNeeded;  // how many of its pixels a commando's 3x4 box must hold for the rule to act
    bool needsWholeBox;  // the zone must hold a full 3x4 block (the exit)
    const char* meaning;
};
extern const ZoneKind ZoneKinds[];
extern const int ZoneKindCount;
const ZoneKind* findZone(const std::string& name);

// The enemy kinds by their names in a picture source, in the order of their markers.
struct EnemyKindName {
    const char* name;
    EnemyKind kind;
};
extern const EnemyKindName EnemyKindNames[5];
EnemyKind findEnemyKind(const std::string& name);  // NoEnemy for a name that is no kind

// The fixed value of every palette entry the picture source may not redefine; false for the others.
bool fixedColour(int index, bool levelPicture, Rgb& rgb);
