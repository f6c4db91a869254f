/*
 * Both calls share currentMusic; it is cleared after a stop, so stopping twice is harmless.
 */
#include "play/current_music.h"

#include "layer/sound.h"
#include "play/game_state.h"

void startCurrentMusic(const char* fileName) {
    stopCurrentMusic();
    currentMusic = startMusic(fileName);
}

void stopCurrentMusic() {
    stopMusic(currentMusic);
    currentMusic = nullptr;
}
