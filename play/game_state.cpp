#include "play/game_state.h"

GameSettings gameSettings;
PlayerState players[PlayerSlots];
EnemyTable enemies;
int16_t levelIndex = -1;
int16_t secretLevelPending = 0;
ModuleHandle currentMusic = nullptr;
char ArenaList[MaxArenas][NameSlot];
int16_t arenaCount = 0;
char ModuleList[MaxModules][NameSlot];
int16_t moduleCount = 0;
