// The game's one fatal exit.
#include "layer/fatal.h"

#include "layer/console.h"
#include "layer/key_events.h"
#include "layer/keyboard.h"
#include "layer/platform.h"
#include "layer/video.h"

void fatalError(const char* message) {
    // The keyboard goes back at once: waiting for the keys to be released could hang a dying program.
    if (keyboardInstalled()) releaseKeyboard();
    setTextMode();
    textColour(7);
    textBackground(0);
    clearConsole();
    consoleError("Error: %s\n", message);
    // The sound kit closes in its exit hook.
    platformExit(1);
}
