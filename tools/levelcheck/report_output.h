// What the level checker shows of its proofs: the report lines and the pictures of where a commando gets.
#pragma once
#include <string>

#include "tools/levelcheck/arena_check.h"
#include "tools/levelcheck/room_report.h"

// The room's shortest ways, mechanics, traps and faults, one line each, every line starting "NAME: ".
void printRoomReport(const std::string& name, const RoomReport& r);

// The pickup pixels whose leftover would show: "NAME: crumb stains: none", or how many and where.
void printCrumbStains(const std::string& name, long stainPixels, long pickupPixels, const std::vector<Area>& stains);

// PPM pictures of the level in grey with the proofs drawn over it (the colours are said where they are drawn).
bool writeReachedPicture(const char* fileName, const RoomReport& r);
bool writeArenaPicture(const char* fileName, const ArenaReport& r);
