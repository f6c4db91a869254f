// The checks a level picture must pass before it is written: every zone big enough to act,
// every marker where the level set-up can find it and a commando or enemy can stand.
#pragma once
#include <string>
#include <vector>

#include "tools/pictures/compiler.h"
#include "tools/pictures/fixed_colours.h"

struct ZoneRecord {
    const ZoneKind* kind;
    std::string where;
    std::vector<int> offsets;  // the pixels the statement drew
};

struct MarkerRecord {
    int colour;
    int x, y;
    std::string where;
};

// Adds errors and warnings to the picture and writes the markers into its pixels.
void checkLevelPicture(CompiledPicture& picture, const std::vector<ZoneRecord>& zones,
                       const std::vector<MarkerRecord>& markers, const std::string& endWhere);
