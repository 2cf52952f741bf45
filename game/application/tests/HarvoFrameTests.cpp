// The game's application in this process, started the way the entry starts it (engine, window,
// device, render thread): the frames it presents are its clear colour in every pixel.
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PEngine.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PCommandLine.h"
#include "engine/framework/PWindowWin32Base.h"
#include "game/application/BrindlecastApplication.h"
#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {
namespace {

using namespace Plinth;
using namespace Plinth::PFramework;
using Vornak::Application::BrindlecastApplication;

std::vector<uint8_t> readFile(const char* path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        uint8_t buffer[65536];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + read);
        std::fclose(file);
    }
    return bytes;
}

TEST(GameFrames, AScreenshotOfAFrameIsTheClearColourInEveryPixel)
{
    PApplication* application = PApplication::getCurrent();
    ASSERT_NE(application, nullptr);
    application->configure();
    char program[] = "Harvo.exe";
    char resolution[] = "-resolution=720p";
    char* argv[] = {program, resolution};
    parseCommandLine(2, argv, application->getSettings());

    PWindowWin32Base window(&application->getSettings());
    ASSERT_EQ(window.start(argv, 2), PE_OK);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(application->callFrameFunction(), PE_OK) << frame;
    // A presented buffer is the platform's again: the shot is taken inside the next frame, once it
    // is drawn, as the game takes its own.
    ASSERT_EQ(application->render(), PE_OK);
    const char* const shot = "harvo_game_tests.frame.bmp";
    EXPECT_EQ(application->screenshot(shot), PE_OK);
    closeWindowNow(getWindowState().m_window);
    terminateEngine();

    const std::vector<uint8_t> bytes = readFile(shot);
    std::remove(shot);
    constexpr size_t kPixels = 1280 * 720;
    ASSERT_EQ(bytes.size(), 54 + kPixels * 3);
    EXPECT_EQ(bytes[18] | bytes[19] << 8, 1280);
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 720);
    const uint8_t blue = uint8_t(BrindlecastApplication::kClearColour[2] * 255.0f + 0.5f);
    const uint8_t green = uint8_t(BrindlecastApplication::kClearColour[1] * 255.0f + 0.5f);
    const uint8_t red = uint8_t(BrindlecastApplication::kClearColour[0] * 255.0f + 0.5f);
    size_t different = 0;
    for (size_t i = 0; i < kPixels; ++i) {
        const uint8_t* pixel = &bytes[54 + i * 3];
        different += pixel[0] != blue || pixel[1] != green || pixel[2] != red;
    }
    EXPECT_EQ(different, 0u) << "first pixel " << int(bytes[56]) << "," << int(bytes[55]) << "," << int(bytes[54]);
}

} // namespace
} // namespace Harvo::Testing
