// Window messages through the hook into CEGUI, and the text and point utilities.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/maths/Vectormath.h"
#include "game/gui/GuiInput.h"
#include "game/gui/GuiText.h"
#include "game/gui/Window.h"
#include "game/gui/tests/GuiLayerFixture.h"

namespace Vornak::Gui {
namespace {

intptr_t position(int16_t x, int16_t y)
{
    // Packs x into the low word and y into the high word, as mouse messages do. Going through
    // uint16_t first keeps the sign bits of a negative x out of y's half: (-10, -3) gives
    // 0xFFFDFFF6.
    return intptr_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16);
}

TEST(GuiInput, KeyTableGivesScanCodesOnlyForEditingAndArrowKeys)
{
    // A scan code of 0 means the key has no entry, as for 'A', 13 and 0. The hook test below
    // relies on this for letters, which reach CEGUI as characters instead.
    const struct {
        uintptr_t virtualKey;
        uint32_t scanCode;
    } cases[] = {
        {8, 0x0E}, {9, 0x0F},   {35, 0xCF}, {36, 0xC7},  {37, 0xCB},  {38, 0xC8}, {39, 0xCD},
        {40, 0xD0}, {46, 0xD3}, {160, 0x2A}, {161, 0x36}, {'A', 0},   {13, 0},    {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanCodeForVirtualKey(c.virtualKey), c.scanCode) << c.virtualKey;
}

TEST(GuiInput, MousePositionsScaleFromTheClientAreaAndStaySigned)
{
    // Positions are multiplied by display size over client size: x = 100 in a 640 pixel wide
    // client area becomes 100 * 1280 / 640 = 200.
    const CEGUI::Sizef display(1280.0f, 720.0f);
    const struct {
        int16_t x, y;
        int32_t clientWidth, clientHeight;
        float expectedX, expectedY;
    } cases[] = {
        {100, 50, 640, 360, 200.0f, 100.0f},
        // Left of and above the client area.
        {-10, -3, 640, 360, -20.0f, -6.0f},
        // Truncated, not rounded: 1280 / 900 x 7 = 9.96.
        {7, 7, 900, 720, 9.0f, 7.0f},
        // An empty client area (minimised) passes the position unscaled.
        {100, 50, 0, 0, 100.0f, 50.0f},
        {100, 50, 640, 0, 100.0f, 50.0f},
    };
    for (const auto& c : cases) {
        const CEGUI::Vector2f scaled = scaleMousePosition(position(c.x, c.y), display, c.clientWidth, c.clientHeight);
        EXPECT_EQ(scaled.d_x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(scaled.d_y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST(GuiInput, WheelStepsAreTheSignedHighWordOver120)
{
    // The high word is 0xFF88, which must be read as the signed value -120 to give one step back.
    // In the second case the low word holds key flags that must not affect the result: 240 / 120 =
    // 2.
    EXPECT_EQ(wheelSteps(uintptr_t(uint16_t(-120)) << 16), -1.0f);
    EXPECT_EQ(wheelSteps(uintptr_t(240) << 16 | 0x0008), 2.0f);
}

// Counts what CEGUI delivers to one window.
struct Delivered {
    int keysDown = 0;
    unsigned lastKey = 0;
    int characters = 0;
    int buttonsDown = 0;
    int buttonsUp = 0;
    float wheel = 0.0f;
};

TEST(GuiInput, HookInjectsIntoTheDefaultContextAndSwallowsHandlerExceptions)
{
    CEGUI::Window* target = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "HookTarget");
    // Covers the whole root, so a mouse message at any position on the display hits this window.
    target->setArea(CEGUI::URect({0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}));
    Testing::guiRoot().addChild(target);
    // CEGUI sends keyboard input to the active window, so without this the key and character
    // counts would stay at zero.
    target->activate();

    Delivered delivered;
    // The handlers capture the counters by reference, so the window must be destroyed before they
    // go out of scope. Returning true marks an event as handled.
    target->subscribeEvent(CEGUI::Window::EventKeyDown, [&](const CEGUI::EventArgs& args) {
        ++delivered.keysDown;
        delivered.lastKey = static_cast<const CEGUI::KeyEventArgs&>(args).scancode;
        return true;
    });
    target->subscribeEvent(CEGUI::Window::EventCharacterKey, [&](const CEGUI::EventArgs&) {
        ++delivered.characters;
        return true;
    });
    target->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [&](const CEGUI::EventArgs&) {
        ++delivered.buttonsDown;
        return true;
    });
    target->subscribeEvent(CEGUI::Window::EventMouseWheel, [&](const CEGUI::EventArgs& args) {
        delivered.wheel += static_cast<const CEGUI::MouseEventArgs&>(args).wheelChange;
        return true;
    });
    // A handler that fails: its exception must stop in the hook, not in the window procedure.
    target->subscribeEvent(CEGUI::Window::EventMouseButtonUp, [&](const CEGUI::EventArgs&) -> bool {
        // Counted before the throw, so the test can tell that the handler really ran and that the
        // hook stopped its exception.
        ++delivered.buttonsUp;
        CEGUI_THROW(CEGUI::InvalidRequestException("handler failed"));
    });

    using namespace WindowMessage;
    // No window handle: the client area cannot be read and the position passes unscaled.
    EXPECT_EQ(guiMessageHook(nullptr, MouseMove, 0, position(300, 200)), 0);
    const CEGUI::Vector2f cursor =
        CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    EXPECT_EQ(cursor.d_x, 300.0f);
    EXPECT_EQ(cursor.d_y, 200.0f);

    // 'A' has no scan code, so no key event is injected. Key 37, the left arrow, has one and
    // arrives as 0xCB.
    guiMessageHook(nullptr, KeyDown, 'A', 0);
    EXPECT_EQ(delivered.keysDown, 0);
    guiMessageHook(nullptr, KeyDown, 37, 0);
    EXPECT_EQ(delivered.keysDown, 1);
    EXPECT_EQ(delivered.lastKey, 0xCBu);
    guiMessageHook(nullptr, Char, 'a', 0);
    EXPECT_EQ(delivered.characters, 1);
    guiMessageHook(nullptr, LeftButtonDown, 0, position(300, 200));
    EXPECT_EQ(delivered.buttonsDown, 1);
    // The hook returns its normal 0 although the handler for this message throws.
    EXPECT_EQ(guiMessageHook(nullptr, LeftButtonUp, 0, position(300, 200)), 0);
    EXPECT_EQ(delivered.buttonsUp, 1);
    guiMessageHook(nullptr, MouseWheel, uintptr_t(uint16_t(-120)) << 16, 0);
    EXPECT_EQ(delivered.wheel, -1.0f);

    // The application's own key types nothing, another key's character still arrives, and once
    // the application lets the key go it types again.
    setApplicationKey('V');
    // Only 'B' gets through, raising the count from 1 to 2. The second 'V' shows that a key
    // released in between is still held back.
    for (const uintptr_t virtualKey : {uintptr_t('V'), uintptr_t('B'), uintptr_t('V')}) {
        guiMessageHook(nullptr, KeyDown, virtualKey, 0);
        // The character message carries the lower-case letter, while the key messages carry the
        // upper-case virtual key: 'V' + 'a' - 'A' is 'v'.
        guiMessageHook(nullptr, Char, virtualKey + 'a' - 'A', 0);
        guiMessageHook(nullptr, KeyUp, virtualKey, 0);
    }
    EXPECT_EQ(delivered.characters, 2);
    // Zero stands for no application key. It also keeps the setting from leaking into other tests.
    setApplicationKey(0);
    guiMessageHook(nullptr, KeyDown, 'V', 0);
    guiMessageHook(nullptr, Char, 'v', 0);
    EXPECT_EQ(delivered.characters, 3);

    CEGUI::WindowManager::getSingleton().destroyWindow(target);
}

TEST(GuiText, EscapeMarkupPutsABackslashBeforeEveryOpeningBracket)
{
    // Only the opening bracket is escaped; a closing one stays as it is. The accented letter and
    // the currency sign check that characters of several bytes come through whole.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"[colour='FFFF0000']red", "\\[colour='FFFF0000']red"},
        {"a[b]c[d", "a\\[b]c\\[d"},
        {"caf\xc3\xa9 [x] \xe2\x82\xac", "caf\xc3\xa9 \\[x] \xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        // The cast selects the CEGUI constructor that decodes UTF-8. Passed as plain char, each
        // byte would become a character of its own.
        const CEGUI::String escaped = escapeMarkup(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(c.text)));
        EXPECT_STREQ(escaped.c_str(), c.expected);
    }
}

TEST(GuiText, ScaleToDisplayRoundsToWholePixels)
{
    // The expected values assume the 1280 by 720 display: 960 / 1920 * 1280 = 640. Negative
    // positions scale as well, -3 / 4 * 1280 = -960, and a reference height of 0 gives 0 instead
    // of a division by zero.
    const struct {
        float x, y, referenceWidth, referenceHeight, expectedX, expectedY;
    } cases[] = {
        {960.0f, 540.0f, 1920.0f, 1080.0f, 640.0f, 360.0f},
        // 1 / 1920 x 1280 = 0.67 rounds up; 3 / 4 x 720 = 540 exactly.
        {1.0f, 3.0f, 1920.0f, 4.0f, 1.0f, 540.0f},
        {-3.0f, 1.0f, 4.0f, 0.0f, -960.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const CEGUI::Vector2f scaled = scaleToDisplay({c.x, c.y}, c.referenceWidth, c.referenceHeight);
        EXPECT_EQ(scaled.d_x, c.expectedX);
        EXPECT_EQ(scaled.d_y, c.expectedY);
    }
}

TEST(GuiText, OlderImageNamesBecomeSetSlashImage)
{
    // A set and an image name are joined only when both stand in the same quoted value. In the
    // last row the quote closes after the set name, so the text stays as it is, and a set without
    // an image is left alone too.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[image='set:Xbox360ControllerWidgets image:ButtonStart'] help",
         "[image='Xbox360ControllerWidgets/ButtonStart'] help"},
        {"[image='set:A image:B'] or [image='set:C image:D']", "[image='A/B'] or [image='C/D']"},
        // Already in the newer form, or no image at all: unchanged.
        {"[image='Xbox360ControllerWidgets/TriggerRight']", "[image='Xbox360ControllerWidgets/TriggerRight']"},
        {"set:lonely", "set:lonely"},
        {"set:X'] image:Y", "set:X'] image:Y"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(rewriteImageNames(c.text).c_str(), c.expected);
}

TEST(GuiProjection, ProjectsToNormalisedScreenCoordinatesWithYDown)
{
    using namespace Vectormath::Scalar::Aos;
    // Clip = (x, y, z, z): a point at depth 2 and (1, 1) lands at (0.75, 0.25).
    const Matrix4 projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 1), Vector4(0, 0, 0, 0));
    // Starts out false, so the first call has to set it for the check to pass.
    bool visible = false;
    // The clip position is (1, 1, 2, 2), and dividing by w gives 0.5 for both axes. Screen x is
    // 0.5 + 0.5 * 0.5 = 0.75 and screen y, counted downwards, is 0.5 - 0.5 * 0.5 = 0.25. The
    // vertical value is returned in z, while y stays 0.
    Vector4 screen = Window::project(projection, Point3(1.0f, 1.0f, 2.0f), visible);
    EXPECT_FLOAT_EQ(screen.getX(), 0.75f);
    EXPECT_FLOAT_EQ(screen.getY(), 0.0f);
    EXPECT_FLOAT_EQ(screen.getZ(), 0.25f);
    EXPECT_TRUE(visible);

    // Behind the camera: still computed, the flag cleared.
    screen = Window::project(projection, Point3(1.0f, 1.0f, -2.0f), visible);
    EXPECT_FALSE(visible);
    // Here w is -2, so x divided by w is -0.5 and lands at 0.5 - 0.25 = 0.25. The number looks
    // like an ordinary screen position, so callers have to check the flag.
    EXPECT_FLOAT_EQ(screen.getX(), 0.25f);
    // A negative clip x also clears it.
    Window::project(projection, Point3(-1.0f, 1.0f, 2.0f), visible);
    EXPECT_FALSE(visible);
}

} // namespace
} // namespace Vornak::Gui
