// The slide-up between two story levels, one step at a time (screenWipe in play.h runs all 200).
#pragma once

// Step r of 200: rows 1 .. 200 - r move up one row; rows 200 - r .. 199 stay as they are.
void screenWipeStep(int r);
