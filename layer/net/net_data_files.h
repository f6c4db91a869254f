// The game files every machine of a network game must share (pictures, rooms, arenas, tunes,
// texts), each with a hash of its content, and the one line that says where two lists differ.
#pragma once
#include <string>
#include <vector>

#include "layer/net/net_wire.h"

// The game's files in the data folders of this run, ordered by name.
std::vector<NetDataFile> localNetDataFiles();
// "" when the lists are the same; else what differs, naming the first such file.
std::string netDataFilesDiffer(const std::vector<NetDataFile>& host, const std::vector<NetDataFile>& joiner);
