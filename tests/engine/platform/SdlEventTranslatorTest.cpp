/*
 * Feeds hand-made SDL events to the translator and checks the engine events that come out. The
 * translator keeps state between calls: whether the mouse is pressed, which fingers are down and
 * the current window size, so the order of the events within a test matters. Window positions are
 * scaled to the world and flipped to put y = 0 at the bottom. Input that means nothing to the
 * engine gives an empty result.
 */
#include "engine/platform/SdlEventTranslator.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

using eng::HostEvent;
using Kind = eng::HostEvent::Kind;

// The defaults describe a left click from a real mouse; tests override the button or the mouse id
// to get presses that must be ignored.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse events,
// which use window points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

TEST(SdlEventTranslatorTest, MouseDragIsTouchZeroInWorldPointsWithYUp) {
    // A 1280x720 world in a window of half that size.
    eng::SdlEventTranslator translator({1280, 720}, {640, 360});
    EXPECT_FALSE(translator.translate(mouseMotion(10, 10))) << "moving without a press is no touch";

    // The world is twice the window's size: x is 100 * 2 = 200, and y is 720 - 60 * 2 = 600.
    auto began = translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->kind, Kind::TouchBegan);
    EXPECT_EQ(began->touchId, 0);
    EXPECT_EQ(began->point, (eng::Vec2{200, 600}));

    // The window's bottom edge, y = 360, becomes world y 720 - 360 * 2 = 0.
    auto moved = translator.translate(mouseMotion(320, 360));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, Kind::TouchMoved);
    EXPECT_EQ(moved->point, (eng::Vec2{640, 0}));

    // A release at the window's top left is the world's top left, (0, 720). It also clears the
    // pressed state, so the motion after it is no touch.
    auto ended = translator.translate(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->kind, Kind::TouchEnded);
    EXPECT_EQ(ended->point, (eng::Vec2{0, 720}));
    EXPECT_FALSE(translator.translate(mouseMotion(5, 5)));
}

TEST(SdlEventTranslatorTest, OtherButtonsAndMiceMadeFromFingersAreNoTouches) {
    eng::SdlEventTranslator translator({100, 100}, {100, 100});
    EXPECT_FALSE(translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(
        translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    // Neither press above was accepted, so this left release has no touch to end.
    EXPECT_FALSE(translator.translate(mouseButton(SDL_MOUSEBUTTONUP, 1, 1))) << "no press to end";
}

TEST(SdlEventTranslatorTest, FingersGetTheSmallestFreeIdFromOne) {
    eng::SdlEventTranslator translator({200, 100}, {200, 100});
    // The ids follow the order of arrival and not SDL's finger ids: 9001 becomes 1 and 42 becomes
    // 2. The point is 0.25 * 200 = 50 and 100 - 0.25 * 100 = 75.
    auto first = translator.translate(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    auto second = translator.translate(finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->touchId, 1);
    EXPECT_EQ(second->touchId, 2);
    EXPECT_EQ(first->point, (eng::Vec2{50, 75}));

    auto moved = translator.translate(finger(SDL_FINGERMOTION, 42, 1.0f, 0.0f));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->touchId, 2);
    EXPECT_EQ(moved->point, (eng::Vec2{200, 100}));

    auto lifted = translator.translate(finger(SDL_FINGERUP, 9001, 0.25f, 0.25f));
    ASSERT_TRUE(lifted);
    EXPECT_EQ(lifted->kind, Kind::TouchEnded);
    EXPECT_EQ(lifted->touchId, 1);

    // Finger 42 still holds id 2, so the smallest free id is 1 and not 3.
    auto third = translator.translate(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->touchId, 1) << "the lifted finger's id is free again";
    EXPECT_FALSE(translator.translate(finger(SDL_FINGERUP, 12345, 0, 0))) << "an unknown finger";
}

TEST(SdlEventTranslatorTest, ResizeChangesTheMappingNotTheWorld) {
    eng::SdlEventTranslator translator({1280, 720}, {1280, 720});
    // The resize yields no event but must be remembered: x = 2560 in the wider window is now 2560
    // * 1280 / 2560 = 1280, still the world's right edge.
    EXPECT_FALSE(translator.translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 2560, 720)));
    auto began = translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 2560, 360));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->point, (eng::Vec2{1280, 360}));
}

TEST(SdlEventTranslatorTest, KeysTextAndWindowStatesPassThrough) {
    eng::SdlEventTranslator translator({100, 100}, {100, 100});
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    auto pressed = translator.translate(key);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->kind, Kind::KeyPressed);
    EXPECT_EQ(pressed->key, eng::KeyCode::Back);
    // The same event with another key: letters are left to SDL_TEXTINPUT, so that a typed letter
    // is not reported twice.
    key.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(translator.translate(key)) << "letters come as text";

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text is a fixed array inside the event, so the copy is bounded by its size; the
    // character takes several bytes in UTF-8.
    SDL_strlcpy(text.text.text, "中", sizeof text.text.text);
    auto typed = translator.translate(text);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->kind, Kind::Text);
    EXPECT_EQ(typed->text, "中");

    EXPECT_EQ(translator.translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED))->kind, Kind::Background);
    EXPECT_EQ(translator.translate(windowEvent(SDL_WINDOWEVENT_RESTORED))->kind, Kind::Foreground);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translator.translate(quit)->kind, Kind::Quit);
}

}  // namespace
