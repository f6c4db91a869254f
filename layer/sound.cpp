// Temporary stand-in until the sound kit lands.
#include "layer/sound.h"

int soundForbidEms = 1;
void soundSetDefaults() {}
void soundLoadConfig(const char*) {}
void soundInit() {}
void soundOpenChannels(int) {}
void soundClose() {}
void soundError(int) { __builtin_trap(); }
ModuleHandle startMusic(const char*) { return nullptr; }
void stopMusic(ModuleHandle) {}
