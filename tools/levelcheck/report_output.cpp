#include "tools/levelcheck/report_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "layer/palette.h"
#include "layer/video.h"
#include "play/game_state.h"

// The level in grey; every place the commando's box has stood in red, dead ends in yellow, traps in
// orange, pickups out of reach in magenta and pickups that leave a stain in cyan: shows where a way is
// missing, and where a crumb would leave a black dot.
bool writeReachedPicture(const char* fileName, const RoomReport& r) {
    FILE* f = std::fopen(fileName, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n320 200\n255\n");
    static const uint8_t marks[6][3] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {255, 140, 0}, {255, 0, 255}, {0, 255, 255}};
    for (int i = 0; i < ScreenBytes; ++i) {
        const PaletteEntry& c = StoredPalette[LevelMap[i]];
        int grey = (c.red + c.green + c.blue) * 4 / 3 / 2;
        unsigned char rgb[3] = {uint8_t(grey), uint8_t(grey), uint8_t(grey)};
        if (solid(LevelMap[i])) rgb[2] = uint8_t(grey / 2 + 100);
        if (const uint8_t m = r.picture.empty() ? 0 : r.picture[i]) std::memcpy(rgb, marks[m], 3);
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    return true;
}

// The arena in grey; where commando 1, 2 and 3 get to in red, green and blue (mixed where they share a
// place); resting places no opponent's grenade can hit in yellow; pickups that leave a stain in cyan.
bool writeArenaPicture(const char* fileName, const ArenaReport& r) {
    FILE* f = std::fopen(fileName, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n320 200\n255\n");
    for (int i = 0; i < ScreenBytes; ++i) {
        const PaletteEntry& c = StoredPalette[LevelMap[i]];
        const uint8_t grey = uint8_t((c.red + c.green + c.blue) * 4 / 3 / 2);
        unsigned char rgb[3] = {grey, grey, grey};
        const uint8_t m = r.picture.empty() ? 0 : r.picture[i];
        if (m & 7) {
            rgb[0] = (m & 1) ? 255 : 40;
            rgb[1] = (m & 2) ? 255 : 40;
            rgb[2] = (m & 4) ? 255 : 40;
        }
        if (m & 8) rgb[0] = 255, rgb[1] = 230, rgb[2] = 0;
        if (m & 16) rgb[0] = 0, rgb[1] = 255, rgb[2] = 255;
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    return true;
}

void printCrumbStains(const std::string& name, long stainPixels, long pickupPixels, const std::vector<Area>& stains) {
    if (!stainPixels) {
        std::printf("%s: crumb stains: none\n", name.c_str());
        return;
    }
    std::printf("%s: crumb stains: %ld of %ld pickup pixels leave a dot that shows on what is around them: %s\n",
                name.c_str(), stainPixels, pickupPixels, describeAreas(stains, "pixels").c_str());
}

void printRoomReport(const std::string& name, const RoomReport& r) {
    std::printf("%s: shortest way", name.c_str());
    for (int slot = 0; slot < 3; ++slot) {
        if (r.shortestFrames[slot] < 0) std::printf("%s commando %d none", slot ? ";" : "", slot + 1);
        else
            std::printf("%s commando %d %.1f s (%ld frames)", slot ? ";" : "", slot + 1,
                        secondsOf(r.shortestFrames[slot]), r.shortestFrames[slot]);
    }
    std::printf("; %ld states\n", r.states);
    std::printf("%s: the way turns back %d times across, %d times up and down (at most %d each)\n", name.c_str(),
                r.turns.across, r.turns.upDown, MaxTurns);
    std::string line;
    for (const MechanicUse& u : r.mechanics) {
        line += line.empty() ? "" : "; ";
        line += mechanicInfo(u.mechanic).name;
        if (u.mechanic == Mechanic::Deadly)
            line += " felt on " + std::to_string(u.framesOnWay) + " frames of the way";
        else
            line += " on " + std::to_string(u.framesOnWay) + " frames of the way" + (u.needed ? ", needed" : "");
    }
    std::printf("%s: mechanics: %s\n", name.c_str(), line.empty() ? "none" : line.c_str());
    if (r.pickupPixels) {
        std::printf("%s: pickup pixels: %ld\n", name.c_str(), r.pickupPixels);
        printCrumbStains(name, r.crumbStainPixels, r.pickupPixels, r.crumbStains);
    }
    if (!r.traps.empty())
        std::printf("%s: traps where only a lost life gets out: %s\n", name.c_str(),
                    describeAreas(r.traps, "resting places").c_str());
    const bool stacksAFault = std::any_of(r.faults.begin(), r.faults.end(),
                                          [](const std::string& f) { return f.starts_with("boards stacked"); });
    if (!r.stacks.empty() && !stacksAFault)
        std::printf("%s: boards stacked close one under another (allowed here): %s\n", name.c_str(),
                    describeStacks(r.stacks).c_str());
    for (const std::string& f : r.faults) std::printf("%s: FAULT: %s\n", name.c_str(), f.c_str());
}

