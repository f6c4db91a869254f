// The two screens that close a game: the statistics after a lost game or a decided battle, the ending after
// the last story level.
#pragma once

void showStatistics();
void showEnding();
