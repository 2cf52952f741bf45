/*
 * Builds script proxies over text in memory and over a file on disk, then checks the text they
 * hold and their table of commands. Each proxy here starts with the same standard commands,
 * whether its text was given, empty or could not be loaded, and added commands go after them. The
 * two helpers turn the byte array that holds a script into a string and back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/framework/PApplicationScript_local.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"

using namespace Plinth;
using namespace Plinth::PFramework;
using namespace Plinth::Testing;

namespace {

std::string textOf(const PApplicationScriptBuffer& script)
{
    const PSerialization::PByteArray& text = script.getText();
    return std::string(reinterpret_cast<const char*>(text.getElements()), text.getCount());
}

PSerialization::PByteArray bytesOf(const char* text)
{
    PSerialization::PByteArray bytes;
    // The terminator is left out, so the array's count equals the script's length. The resize must
    // come before the copy, which writes into its storage and uses its count.
    EXPECT_EQ(bytes.resize(uint32_t(std::strlen(text))), PE_OK);
    std::memcpy(bytes.getElements(), text, bytes.getCount());
    return bytes;
}

} // namespace

TEST(PApplicationScript, AProxyKnowsTheStandardCommandsInOrder)
{
    const PSerialization::PByteArray text = bytesOf("InputSource(run.log)\nFrames(000121)\n");
    PApplicationScriptProxy proxy(nullptr, text);
    EXPECT_EQ(textOf(proxy), "InputSource(run.log)\nFrames(000121)\n");
    const char* expected[] = {"Frames",     "Timestep",      "Framerate",  "MinFramerate", "RenderFrame",
                              "Keypress",   "KeyDown",       "KeyUp",      "Buttonpress",  "ButtonDown",
                              "ButtonUp",   "PadDisconnect", "PadConnect", "Mousepress",   "InputSource",
                              "Expect",     "Echo",          "Quit"};
    // A wrong count has to stop the test here, because the loop indexes the expected names by the
    // proxy's count.
    ASSERT_EQ(proxy.getCommandCount(), std::size(expected));
    for (uint32_t i = 0; i < proxy.getCommandCount(); ++i)
        EXPECT_STREQ(proxy.getCommand(i).m_name, expected[i]);
}

TEST(PApplicationScript, TheTableGrowsAndLongNamesAreCut)
{
    PApplicationScriptProxy proxy(nullptr, PSerialization::PByteArray());
    const std::string longName(80, 'n');
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(proxy.addCommand(("Extra" + std::to_string(i)).c_str(), nullptr), PE_OK);
    ASSERT_EQ(proxy.addCommand(longName.c_str(), nullptr), PE_OK);
    // 18 standard commands, 20 short extras and the long name make 39, so Extra19 sits at 18 + 19
    // = 37 and the long name at 38.
    ASSERT_EQ(proxy.getCommandCount(), 39u);
    EXPECT_STREQ(proxy.getCommand(0).m_name, "Frames");
    EXPECT_STREQ(proxy.getCommand(17).m_name, "Quit");
    EXPECT_STREQ(proxy.getCommand(37).m_name, "Extra19");
    EXPECT_EQ(std::string(proxy.getCommand(38).m_name), longName.substr(0, PApplicationScript::kNameSize - 1));
}

TEST(PApplicationScript, AScriptFileIsReadWholeAndAMissingOneLeavesTheTextEmpty)
{
    TemporaryFolder folder;
    const std::string path = folder / "replay.txt";
    writeWholeFile(path, "Frames(10)\nQuit()\n");
    PApplicationScriptProxy loaded(nullptr, path.c_str());
    EXPECT_EQ(textOf(loaded), "Frames(10)\nQuit()\n");
    EXPECT_TRUE(loaded.hasText());

    const std::string missing = folder / "missing.txt";
    CapturingSink sink;
    PApplicationScriptProxy empty(nullptr, missing.c_str());
    EXPECT_FALSE(empty.hasText());
    // A failed load costs only the text; the standard commands are still registered.
    EXPECT_EQ(empty.getCommandCount(), 18u);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "Unable to get open reader stream to file '" + missing + "'");
}
