// The window back end's pads and focus, with SDL's virtual pads on the dummy video driver: no
// display and no pad needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "layer/backends/backends.h"
#include "layer/key_events.h"
#include "layer/keyboard.h"
#include "layer/pads.h"
#include "layer/pause.h"
#include "layer/platform.h"
#include "layer/video.h"

namespace {

class WindowInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
        static char name[] = "window_tests";
        static char* argv[] = {name, nullptr};
        PlatformBackends backends;
        backends.window = &WindowBackend;
        platformStart(1, argv, backends);
    }
    void TearDown() override { releaseKeyboard(); }

    // A virtual pad plugged in: its device index, and the joystick opened to move its controls.
    static SDL_Joystick* attach(int& index) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return nullptr;
        return SDL_JoystickOpen(index);
    }
    // Pumps until the condition holds (a few pumps: SDL hands the pad's changes over as events).
    template <typename F>
    static bool pumpUntil(F condition) {
        for (int i = 0; i < 200; i++) {
            platformPump();
            if (condition()) return true;
        }
        return false;
    }
};

TEST_F(WindowInput, VirtualPadsDriveTheirPlayersAndLetGoWhenPulledOut) {
    int firstIndex = -1, secondIndex = -1;
    SDL_Joystick* first = attach(firstIndex);
    SDL_Joystick* second = attach(secondIndex);
    if (!first || !second) GTEST_SKIP() << "no virtual pads here: " << SDL_GetError();
    const int secondId = SDL_JoystickInstanceID(second);
    ASSERT_TRUE(pumpUntil([&] { return padSlotOf(secondId) >= 0; })) << "the pad never arrived";
    EXPECT_EQ(padSlotOf(SDL_JoystickInstanceID(first)), 0);
    EXPECT_EQ(padSlotOf(secondId), 1);

    installKeyboard();
    // The second pad: jump (A) and the stick to the right are player 2's Tab and D.
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    ASSERT_TRUE(pumpUntil([] { return KeyState[0x0F] && KeyState[0x20]; }));
    EXPECT_EQ(keysDown, 2);
    // The first pad's d-pad: player 1's left arrow.
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    ASSERT_TRUE(pumpUntil([] { return KeyState[0x4B] != 0; }));
    EXPECT_EQ(keysDown, 3);

    // Pulled out in mid-jump: its keys are let go; the other pad's stay.
    SDL_JoystickClose(second);
    SDL_JoystickDetachVirtual(secondIndex);
    ASSERT_TRUE(pumpUntil([&] { return padSlotOf(secondId) < 0; }));
    pumpUntil([] { return keysDown == 1; });
    EXPECT_EQ(KeyState[0x0F], 0);
    EXPECT_EQ(KeyState[0x20], 0);
    EXPECT_EQ(KeyState[0x4B], 1);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    ASSERT_TRUE(pumpUntil([] { return keysDown == 0; }));
    SDL_JoystickClose(first);
    SDL_JoystickDetachVirtual(firstIndex);
}

TEST_F(WindowInput, LostFocusStopsTheClockUntilTheFocusComesBack) {
    platformShowGraphics();
    std::atomic<bool> sawPause{false};
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);
    // The focus comes back from another thread while the game stands in its pump point.
    // It waits for the pause first: on a busy machine the pump may take a while to read the lost focus.
    std::thread back([&] {
        for (int i = 0; i < 1000 && !gamePaused(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sawPause = gamePaused();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event gained{};
        gained.type = SDL_WINDOWEVENT;
        gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&gained);
    });
    const uint64_t realBefore = SDL_GetTicks64();
    const uint32_t gameBefore = platformMillis();
    platformPump();
    const uint64_t real = SDL_GetTicks64() - realBefore;
    const uint32_t game = platformMillis() - gameBefore;
    back.join();
    EXPECT_TRUE(sawPause);
    EXPECT_FALSE(gamePaused());
    EXPECT_GE(real, 300u);
    // The pump stood until the focus came back, and none of that time went to the game's clock.
    EXPECT_LT(game + 100, real);
    platformShowText();
}

}  // namespace
