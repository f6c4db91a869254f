/*
 * Turns the state after a frame into one line of JSON, printed piece by piece straight to the
 * stream. The held keys come from a FrameHeld filled beforehand; everything else is read from the
 * globals at the moment of writing, so the call must come before they change.
 */
#include "play/trace.h"

#include "layer/keyboard.h"
#include "layer/platform.h"
#include "layer/random.h"
#include "play/frame.h"
#include "play/game_state.h"

// Resetting the count lets one FrameHeld serve many frames; entries past it are stale. With codes
// 30 and 57 held, count ends at 2.
void recordHeldKeys(FrameHeld& held) {
    held.count = 0;
    for (int code = 0; code < 128; ++code)
        if (KeyState[code]) held.codes[held.count++] = static_cast<uint8_t>(code);
}

const char* outcomeName(FrameOutcome outcome) {
    switch (outcome) {
        case FrameOutcome::Continue: return "Continue";
        case FrameOutcome::GameOver: return "GameOver";
        case FrameOutcome::LevelComplete: return "LevelComplete";
        case FrameOutcome::SecretJump: return "SecretJump";
        case FrameOutcome::Abandon: return "Abandon";
    }
    // Reached only by a value matching no case; the %s in writeTraceLine needs a real string.
    return "Continue";
}

// Nine significant digits read back as the same float.
void writeTraceLine(FILE* out, FrameOutcome outcome, const FrameHeld& held) {
    fprintf(out, "{\"t\":%u,\"frame\":%u,\"level\":%d,\"outcome\":\"%s\",\"players\":[",
            static_cast<unsigned>(platformMillis()), static_cast<unsigned>(framesRun), levelIndex,
            outcomeName(outcome));
    // Slots out of the game are written too, so an entry's position is its slot number.
    for (int s = 0; s < PlayerSlots; ++s) {
        const PlayerState& p = players[s];
        fprintf(out,
                "%s{\"x\":%.9g,\"y\":%.9g,\"lives\":%d,\"alive\":%d,\"score\":%d,\"facing\":%d,\"jumpTimer\":%d,"
                "\"grenadeX\":%d,\"grenadeY\":%d,\"hitCount\":%d,\"itemsCollected\":%d}",
                s ? "," : "", static_cast<double>(p.x), static_cast<double>(p.y), p.lives, p.alive, p.score, p.facing,
                p.jumpTimer, p.grenadeX, p.grenadeY, p.hitCount, p.itemsCollected);
    }
    fputs("],\"enemies\":[", out);
    // With no enemies the array stays empty, still valid JSON.
    for (int e = 0; e < enemies.enemyCount; ++e) {
        const EnemySlot& en = enemies.slots[e];
        fprintf(out, "%s{\"kind\":%d,\"x\":%.9g,\"y\":%.9g,\"direction\":%d}", e ? "," : "", static_cast<int>(en.kind),
                static_cast<double>(en.x), static_cast<double>(en.y), en.direction);
    }
    fputs("],\"held\":[", out);
    for (int k = 0; k < held.count; ++k) fprintf(out, "%s%d", k ? "," : "", held.codes[k]);
    // Last, so that the fields before it read as they always have.
    fprintf(out, "],\"draws\":%u}\n", static_cast<unsigned>(randomDraws()));
}
