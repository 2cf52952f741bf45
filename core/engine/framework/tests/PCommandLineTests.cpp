/*
 * Feeds argument lists to the command line parser and compares everything it may change: the
 * settings passed in, the process-wide options and the reported lines. Since the options outlive a
 * parse, the tests that read them clear them first and again at the end. Other tests check that
 * the question of whether an argument is an option, the help request and the printed usage agree
 * with the parser, so a new switch has to be added to the tables here as well.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/framework/PApplication.h"
#include "engine/framework/PCommandLine.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::PFramework {
namespace {

using Testing::CapturingSink;
using Testing::ReportedLine;

// What an argument may change: the settings the options write and the process-wide values.
struct Outcome {
    // The starting values are those expected when no argument changes anything, so an empty
    // outcome in the table means that the parse must leave everything alone.
    int32_t width = 1280;
    int32_t height = 720;
    int32_t outputMode = 2;
    int32_t msaa = 4;
    uint8_t vsync = 1;
    uint8_t fullscreen = 0;
    uint8_t help = 0;
    const char* script = nullptr;
    const char* log = nullptr;
    const char* input = nullptr;
    float timeStep = 0.0f;
    uintptr_t host = 0;
};

// One command line, the state it must leave behind and the exact lines it must report, in order.
struct Case {
    std::vector<const char*> arguments;
    Outcome expected;
    std::vector<ReportedLine> lines;
};

// A format pattern whose two numbers are the old and the new width; it is filled in by the helper
// below.
const char* const kWidthLine =
    "The window width has been changed from %d to %d due to the \"resolution\" command line argument\n";

std::string format(const char* pattern, int32_t from, int32_t to)
{
    char text[256];
    // The size limit keeps a long text inside the buffer, and the result is always terminated.
    std::snprintf(text, sizeof text, pattern, from, to);
    return text;
}

std::vector<Case> cases()
{
    const std::string heightLine =
        "The window height has been changed from 720 to 1080 due to the \"resolution\" command line argument\n";
    // Starts from the untouched outcome and lets the row change only what its arguments should, so
    // each row names just the differences.
    auto with = [](auto change) {
        Outcome outcome;
        change(outcome);
        return outcome;
    };
    // Lines are reported only for real changes: a second -msaa=8 adds none. A value that is no
    // number reads as 0 samples for msaa but leaves the time step alone. For vsync any value but 0
    // flips the current state, so =1 followed by =2 ends where it began, with two lines. Switch
    // names must match in case, though the resolution's value need not, as 1080P shows. When a
    // switch is repeated, the last one wins. An unsupported resolution is reported on channel 1
    // and changes nothing.
    return {
        {{"Harvo.exe"}, {}, {}},
        {{"-resolution=1080P"},
         with([](Outcome& o) { o.width = 1920, o.height = 1080, o.outputMode = 3; }),
         {{0, format(kWidthLine, 1280, 1920)}, {0, heightLine}}},
        {{"-resolution=480i"},
         with([](Outcome& o) { o.width = 720, o.height = 480, o.outputMode = 0; }),
         {{0, format(kWidthLine, 1280, 720)},
          {0, "The window height has been changed from 720 to 480 due to the \"resolution\" command line "
              "argument\n"}}},
        // Same size: only the output mode changes, silently.
        {{"/resolution=720i"}, {}, {}},
        {{"-resolution=576p"},
         with([](Outcome& o) { o.width = 720, o.height = 576, o.outputMode = 1; }),
         {{0, format(kWidthLine, 1280, 720)},
          {0, "The window height has been changed from 720 to 576 due to the \"resolution\" command line "
              "argument\n"}}},
        {{"-resolution=4k"}, {}, {{1, "The window output resolution is unsupported\n"}}},
        {{"-resolution="}, {}, {{1, "The window output resolution is unsupported\n"}}},
        {{"-msaa=8"},
         with([](Outcome& o) { o.msaa = 8; }),
         {{0, "The number of MSAA samples has been changed from 4 to 8 due to the \"msaa\" command line "
              "argument\n"}}},
        {{"-msaa=8", "-msaa=8"},
         with([](Outcome& o) { o.msaa = 8; }),
         {{0, "The number of MSAA samples has been changed from 4 to 8 due to the \"msaa\" command line "
              "argument\n"}}},
        {{"-msaa=four"},
         with([](Outcome& o) { o.msaa = 0; }),
         {{0, "The number of MSAA samples has been changed from 4 to 0 due to the \"msaa\" command line "
              "argument\n"}}},
        {{"-vsync=1"},
         with([](Outcome& o) { o.vsync = 0; }),
         {{0, "V sync has been toggled due to the \"vsync\" command line argument (now OFF)\n"}}},
        {{"-vsync=0"}, {}, {}},
        {{"-vsync=1", "-vsync=2"},
         {},
         {{0, "V sync has been toggled due to the \"vsync\" command line argument (now OFF)\n"},
          {0, "V sync has been toggled due to the \"vsync\" command line argument (now ON)\n"}}},
        {{"-h"}, with([](Outcome& o) { o.help = 1; }), {}},
        {{"-help"}, with([](Outcome& o) { o.help = 1; }), {}},
        {{"/?"}, with([](Outcome& o) { o.help = 1; }), {}},
        {{"/help"}, with([](Outcome& o) { o.help = 1; }), {}},
        {{"-HELP", "help", "-helpme", "--help"}, {}, {}},
        {{"-fullscreen"}, with([](Outcome& o) { o.fullscreen = 1; }), {}},
        {{"-fullscreen=1", "fullscreen", "-Fullscreen"}, {}, {}},
        {{"-script=C:\\replay.txt", "/log=out.log", "-input=in.log"},
         with([](Outcome& o) { o.script = "C:\\replay.txt", o.log = "out.log", o.input = "in.log"; }),
         {}},
        {{"-log=first.log", "-log=second.log"}, with([](Outcome& o) { o.log = "second.log"; }), {}},
        {{"-SCRIPT=x", "-Log=y"}, {}, {}},
        {{"-timestep=0.5"}, with([](Outcome& o) { o.timeStep = 0.5f; }), {}},
        {{"-timestep=fast"}, {}, {}},
        // A window handle beyond 32 bits survives.
        {{"-host=81985529216486895"}, with([](Outcome& o) { o.host = 81985529216486895ull; }), {}},
        {{"-host="}, {}, {}},
        {{"-unknown=3", "plain", ""}, {}, {}},
    };
}

TEST(CommandLine, OptionsSetSettingsValuesAndLogLines)
{
    for (const Case& c : cases()) {
        std::vector<char*> argv;
        // The parser takes writable arguments as main does, hence the cast; the texts are
        // literals, so the parse must not write to them.
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        // The options are process-wide and would carry over from one row to the next, while the
        // settings are new for each row.
        getCommandLineOptions() = {};
        PApplicationSettings settings;
        CapturingSink sink;
        // The parse succeeds for every row, including those with unknown switches or unsupported
        // values.
        EXPECT_EQ(parseCommandLine(int32_t(argv.size()), argv.data(), settings), PE_OK);

        const std::string label = c.arguments.empty() ? "" : c.arguments.front();
        const PCommandLineOptions& options = getCommandLineOptions();
        const Outcome& e = c.expected;
        EXPECT_EQ(settings.m_width, e.width) << label;
        EXPECT_EQ(settings.m_height, e.height) << label;
        EXPECT_EQ(settings.m_outputMode, e.outputMode) << label;
        EXPECT_EQ(settings.m_msaaSamples, e.msaa) << label;
        EXPECT_EQ(settings.m_vsync, e.vsync) << label;
        EXPECT_EQ(settings.m_fullscreen, e.fullscreen) << label;
        EXPECT_EQ(options.m_helpRequested, e.help) << label;
        // This comparison accepts two null pointers as equal but tells null from an empty text, so
        // a path that was never given must stay null.
        EXPECT_STREQ(options.m_scriptPath, e.script) << label;
        EXPECT_STREQ(options.m_logPath, e.log) << label;
        EXPECT_STREQ(options.m_inputPath, e.input) << label;
        EXPECT_EQ(options.m_fixedTimeStep, e.timeStep) << label;
        EXPECT_EQ(options.m_hostWindow, e.host) << label;
        // The counts must agree before the loop below uses one index for both lists.
        ASSERT_EQ(sink.m_lines.size(), c.lines.size()) << label;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(sink.m_lines[i].channel, c.lines[i].channel) << label;
            EXPECT_EQ(sink.m_lines[i].text, c.lines[i].text) << label;
        }
    }
    // Leaves no option set for the tests that run after this one.
    getCommandLineOptions() = {};
}

TEST(CommandLine, AnArgumentIsAnOptionExactlyWhenTheParseActsOnIt)
{
    // Only the form counts, not whether the value is usable: -resolution=4k and -timestep=fast are
    // options although the parse rejects their values. A switch that takes a value needs its
    // equals sign, so -msaa= is one and -msaa is not. A switch without a value must match whole,
    // which rules out -fullscreen=1. A null argument is accepted and is no option.
    const struct {
        const char* argument;
        bool option;
    } cases[] = {
        {"-h", true},          {"/?", true},           {"-help", true},           {"-script=", true},
        {"/log=x", true},      {"-input=in.log", true}, {"-timestep=fast", true},  {"-resolution=4k", true},
        {"-msaa=", true},      {"-vsync=0", true},     {"-host=1", true},         {"/fullscreen", true},
        {"-HELP", false},      {"--help", false},      {"-fullscreen=1", false},  {"--resolution=720p", false},
        {"-resolution", false}, {"-msaa", false},      {"-bogus", false},         {"help", false},
        {"-", false},          {"", false},            {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCommandLineOption(c.argument), c.option) << (c.argument ? c.argument : "(null)");
}

TEST(CommandLine, HelpIsAskedByAnyOfItsSpellingsAnywhereOnTheLine)
{
    // The fifth row puts several near misses on one line, so a single wrong match among them would
    // turn the answer to true.
    const struct {
        std::vector<const char*> arguments;
        bool help;
    } cases[] = {
        {{"Harvo.exe", "-h"}, true},
        {{"Harvo.exe", "/?"}, true},
        {{"Harvo.exe", "-resolution=720p", "-help", "-fullscreen"}, true},
        {{"Harvo.exe", "/help"}, true},
        {{"Harvo.exe", "-HELP", "--help", "help", "-help=1", "-?x"}, false},
        {{"Harvo.exe"}, false},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(isHelpRequested(int32_t(argv.size()), argv.data()), c.help) << c.arguments.back();
    }
}

// The switch of a usage line: the column of 30 characters after two blanks.
std::string usageSyntax(const std::string& line)
{
    // The blanks that fill the column are cut off, so the column of a -quiet line comes back as
    // just -quiet. If the column were all blank, the search would find nothing and adding 1 would
    // give 0, which erases everything.
    std::string syntax = line.substr(2, 30);
    syntax.erase(syntax.find_last_not_of(' ') + 1);
    return syntax;
}

// One line per switch, each as typed with its argument; the help's other spellings are named on
// its line instead. Every switch listed is one the parse acts on.
TEST(CommandLine, TheUsageListsEverySwitchTheParseActsOnOnce)
{
    CapturingSink sink;
    reportEngineSwitchUsage();
    std::vector<std::string> listed;
    for (const ReportedLine& line : sink.m_lines) {
        EXPECT_EQ(line.channel, 2) << line.text;
        // Two blanks, the column of 30, one more blank and the newline make 34 characters, so a
        // longer line has a description. Stopping here also keeps the cutting below within the
        // line.
        ASSERT_GT(line.text.size(), 34u) << line.text;
        EXPECT_EQ(line.text.substr(0, 2), "  ") << line.text;
        EXPECT_EQ(line.text.back(), '\n') << line.text;
        listed.push_back(usageSyntax(line.text));
        const std::string typed = listed.back().substr(0, listed.back().find('<')) + "1";
        const std::string whole = listed.back().find('=') == std::string::npos ? listed.back() : typed;
        EXPECT_TRUE(isCommandLineOption(whole.c_str())) << whole;
    }
    // Comparing the whole list fixes the order and shows that no switch is listed twice or under a
    // second spelling.
    EXPECT_EQ(listed, (std::vector<std::string>{"-help", "-script=<file>", "-log=<file>", "-input=<file>",
                                                "-timestep=<seconds>", "-resolution=<name>", "-msaa=<samples>",
                                                "-vsync=<n>", "-host=<window handle>", "-fullscreen"}));
    EXPECT_NE(sink.m_lines[0].text.find("(also -h and -?)"), std::string::npos) << sink.m_lines[0].text;
}

// The layers above list theirs through the same lines, with their own separator; a switch
// without a description is another spelling and stays out.
TEST(CommandLine, OtherLayersListTheirSwitchesWithTheirOwnSeparator)
{
    // Each entry is a name, an argument or null, and a description or null. The last one has no
    // description, so three entries give two lines.
    const PSwitchUsage switches[] = {
        {"level", "<path>", "the start level"}, {"quiet", nullptr, "no sound"}, {"q", nullptr, nullptr}};
    CapturingSink sink;
    reportSwitchUsage(switches, ' ');
    ASSERT_EQ(sink.m_lines.size(), 2u);
    // The separator given by the caller stands between switch and argument, here a blank where the
    // engine's own list has an equals sign. Descriptions start in the same column whatever the
    // length of the switch.
    EXPECT_EQ(sink.m_lines[0].text, "  -level <path>                  the start level\n");
    EXPECT_EQ(sink.m_lines[1].text, "  -quiet                         no sound\n");
}

TEST(CommandLine, PathOptionsPointIntoTheArguments)
{
    // An array of the test's own, so that the address stored by the parse can be compared with a
    // known place in it.
    char argument[] = "-script=a.txt";
    char* argv[] = {argument};
    PApplicationSettings settings;
    getCommandLineOptions() = {};
    parseCommandLine(1, argv, settings);
    // The addresses are compared, not the texts: the option is not a copy but points just behind
    // the equals sign. The arguments must therefore live for as long as the options are read.
    EXPECT_EQ(getCommandLineOptions().m_scriptPath, argument + std::strlen("-script="));
    // The stored path points into a local array that ends with this test, so it must not stay
    // behind in the process-wide options.
    getCommandLineOptions() = {};
}

TEST(CommandLine, UsageNamesTheProgramAfterItsLastSeparator)
{
    // Both kinds of slash separate folders, even when mixed in one path, and whichever comes last
    // decides. A path without one is returned whole, and one that ends in a separator gives an
    // empty name, not null.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\games\\harvo/bin\\Harvo.exe", "Harvo.exe"},
        {"/usr/games/x\\Harvo.exe", "Harvo.exe"},
        {"C:/games\\Harvo.exe", "Harvo.exe"},
        {"Harvo.exe", "Harvo.exe"},
        {"C:\\games\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(getProgramName(c.path), c.name) << c.path;
}

} // namespace
} // namespace Plinth::PFramework
