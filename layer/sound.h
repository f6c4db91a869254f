// Music: our own small sound kit over a module-playing library, and the two calls the game uses on top.
#pragma once
#include <string>

struct LoadedModule;
using ModuleHandle = LoadedModule*;

void soundSetDefaults();
void soundLoadConfig(const char* fileName);
// The kit's setting that forbids expanded memory; kept for the call order, it has no effect here.
extern int soundForbidEms;
void soundInit();
void soundOpenChannels(int count);
// Harmless when the kit is not open or already closed.
void soundClose();
[[noreturn]] void soundError(int errorCode);

ModuleHandle startMusic(const char* fileName);
// Whether startMusic would play the file (a format it knows, at most 10 channels) instead of ending the
// program; false with the reason in a few words. Needs the kit started.
bool soundModulePlayable(const char* fileName, std::string& reason);
// Stops and frees the module. Null, the handle stopped last, and any handle after soundClose: nothing.
void stopMusic(ModuleHandle module);
