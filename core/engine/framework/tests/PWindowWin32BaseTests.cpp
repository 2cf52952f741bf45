#include <gtest/gtest.h>

#include "engine/framework/PApplication.h"
#include "engine/framework/PWindowWin32Base.h"

namespace Plinth::PFramework {
namespace {

TEST(Window, DisplayModeDecision)
{
    const struct {
        uint8_t fullscreen, borderless;
        bool active, minimised, host;
        PDisplayModeDecision expected;
    } cases[] = {
        {0, 0, true, false, false, {false, false, true}},
        {0, 0, false, false, false, {false, false, true}},
        {0, 0, true, true, false, {true, false, true}},
        {1, 0, true, false, false, {false, true, false}},
        {1, 0, false, false, false, {true, false, false}},
        {1, 1, true, false, false, {false, false, false}},
        {1, 1, false, false, false, {true, false, false}},
        {1, 0, true, true, false, {true, true, false}},
        {1, 0, true, true, true, {false, false, false}},
        {0, 0, true, true, true, {false, false, false}},
    };
    for (const auto& c : cases) {
        PApplicationSettings settings;
        settings.m_fullscreen = c.fullscreen;
        settings.m_fullscreenWindowed = c.borderless;
        const PDisplayModeDecision mode = decideDisplayMode(settings, c.active, c.minimised, c.host);
        const auto label = testing::Message() << int(c.fullscreen) << int(c.borderless) << c.active << c.minimised
                                              << c.host;
        EXPECT_EQ(mode.m_minimise, c.expected.m_minimise) << label;
        EXPECT_EQ(mode.m_exclusive, c.expected.m_exclusive) << label;
        EXPECT_EQ(mode.m_windowed, c.expected.m_windowed) << label;
    }
}

TEST(Window, TitleIsTheNameAndTheSuffix)
{
    const struct {
        const char* name;
        const char* suffix;
        const char* title;
    } cases[] = {
        {"Brindlecast", " (D3D11)", "Brindlecast (D3D11)"},
        {"Brindlecast", nullptr, "Brindlecast"},
        {"", " (D3D11)", ""},
        {nullptr, " (D3D11)", ""},
    };
    for (const auto& c : cases) {
        char title[64];
        makeWindowTitle(c.name, c.suffix, title, sizeof title);
        EXPECT_STREQ(title, c.title);
    }
    char small[6];
    makeWindowTitle("Brindlecast", " (D3D11)", small, sizeof small);
    EXPECT_STREQ(small, "Brind");
}

} // namespace
} // namespace Plinth::PFramework
