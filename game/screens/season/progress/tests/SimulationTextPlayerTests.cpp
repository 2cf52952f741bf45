/*
 * Checks the inning wording, the status message table and the playback that turns a simulated game
 * into floating texts, score, inning, status and meter. The fixture writes a season, simulates
 * twelve of its games and lends the player the windows of a small screen. The playback tests hand
 * a simulated game to start, and the second then calls advance frame by frame and compares the
 * windows with the game's own event texts. One random state, counting from 500, feeds the player,
 * so its draws can be counted.
 */
#include <gtest/gtest.h>

#include <CEGUI/AnimationManager.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/season/progress/SimulationTextPlayer.h"
#include "game/screens/season/progress/tests/SimulationSeasonSave.h"
#include "game/season/records/SeasonSimulationStep.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::dov::Testing::MenuLayout;
using Vornak::dov::Testing::MenuTestHost;
using Vornak::dov::Testing::window;

// 11, 12, 13 and 111 take "th" although they end in 1, 2 or 3, while 21, 22 and 101 go back to
// "st" and "nd". A rule that looked at the last digit alone would fail on the first group.
TEST(InningText, TheHalfAndTheInningAsAnOrdinal)
{
    struct Case {
        int32_t mInning;
        bool mTop;
        const char* mText;
    };
    for (const Case& c : {Case{1, true, "top of 1st"}, Case{2, false, "bottom of 2nd"}, Case{3, true, "top of 3rd"},
                          Case{4, false, "bottom of 4th"}, Case{11, true, "top of 11th"}, Case{12, true, "top of 12th"},
                          Case{13, false, "bottom of 13th"}, Case{21, true, "top of 21st"},
                          Case{22, false, "bottom of 22nd"}, Case{111, true, "top of 111th"},
                          Case{101, true, "top of 101st"}})
    {
        SimulationEventText text;
        text.mInning = c.mInning;
        text.mTopHalf = c.mTop;
        EXPECT_EQ(inningText(text), c.mText);
    }
}

// The set drops duplicates, so its size equals the count only if no two messages are the same.
// Index 82 is one past the last and gives message 0 again, so an index may run on past the table.
TEST(SimulationStatusMessages, EightyTwoDistinctMessagesInTheirOrder)
{
    std::set<std::string> distinct;
    for (uint32_t index = 0; index < kSimulationStatusMessageCount; ++index)
        distinct.insert(simulationStatusMessage(index));
    EXPECT_EQ(distinct.size(), kSimulationStatusMessageCount);
    EXPECT_STREQ(simulationStatusMessage(0), "evaluating stamina curves...");
    EXPECT_STREQ(simulationStatusMessage(14), "simulating...");
    EXPECT_STREQ(simulationStatusMessage(56), "applying eccentric lefty coefficient..");
    EXPECT_STREQ(simulationStatusMessage(81), "applying homerun awe factor...");
    EXPECT_STREQ(simulationStatusMessage(82), simulationStatusMessage(0));
}

namespace {

constexpr float kFrame_s = 1.0f / 60.0f;

// Numbers run from 1, so "Home" gives Home1 to Home4, the names SetUp looks up with i + 1.
std::string textWindows(const char* side)
{
    std::string windows;
    for (int i = 1; i <= 4; ++i)
        windows += window("DefaultWindow", std::string(side) + std::to_string(i), "{{0,0},{0,0},{0,100},{0,20}}");
    return windows;
}

// Computer games of a fresh season, played by the quick simulation, and a screen of the player's
// windows.
struct TextPlayerTest : Vornak::dov::Testing::SimulationSeasonSave {
    void SetUp() override
    {
        SimulationSeasonSave::SetUp();
        writeSeason(3);
        load();
        // The first dozen games of the league, the player's included: the quick simulation plays any.
        std::vector<const SeasonGameRecord*> games;
        // The list holds addresses of records inside progress, so the season is loaded before this
        // and must not be loaded again until the games are simulated.
        for (size_t i = 0; i < 12; ++i)
            games.push_back(&progress.getGames()[i]);
        RandomState random{31};
        cache = std::make_unique<TeamStatisticsCache>(seasonID, false, kLeagueTeamCount);
        step = simulateGames(connection, *cache, games, random);
        ASSERT_EQ(step.mResult, Plinth::PE_OK);
        ASSERT_EQ(step.mJobs.size(), games.size());

        CEGUI::AnimationManager& animations = CEGUI::AnimationManager::getSingleton();
        // The manager is a singleton and may still hold the animation from an earlier test in the
        // same process, and CEGUI refuses a second one of the same name. The one second set here
        // is the length that the 0.75 s check below divides by the speed.
        if (!animations.isAnimationPresent(SimulationTextPlayer::kRiseAnimation))
            animations.createAnimation(SimulationTextPlayer::kRiseAnimation)->setDuration(1.0f);
        screen = std::make_unique<MenuLayout>(
            textWindows("Home") + textWindows("Away") +
                window("DefaultWindow", "Inning", "{{0,0},{0,0},{0,100},{0,20}}") +
                window("DefaultWindow", "HomeScore", "{{0,0},{0,0},{0,100},{0,20}}") +
                window("DefaultWindow", "AwayScore", "{{0,0},{0,0},{0,100},{0,20}}") +
                window("DefaultWindow", "Status", "{{0,0},{0,0},{0,100},{0,20}}") +
                window("DefaultWindow", "Meter", "{{0,0},{0,0},{0,100},{0,20}}"),
            "SimulationText");
        SimulationTextPlayer::Windows& windows = player.getWindows();
        for (uint32_t i = 0; i < 4; ++i) {
            windows.mSides[kHomeSide].mTextWindows[i] = find("Home" + std::to_string(i + 1));
            windows.mSides[kAwaySide].mTextWindows[i] = find("Away" + std::to_string(i + 1));
        }
        windows.mInningLabel = find("Inning");
        windows.mHomeScore = find("HomeScore");
        windows.mAwayScore = find("AwayScore");
        windows.mStatusLabel = find("Status");
        windows.mProgressMeter = find("Meter");
    }

    Vornak::Gui::Window* find(const std::string& name)
    {
        return screen->layout().getWindow(("SimulationText/" + name).c_str());
    }
    std::string text(const std::string& name) { return find(name)->getText(); }
    // The relative part of the width: 0 is empty and 1 the parent's full width. An offset in
    // pixels would not show here.
    float meterWidth() { return find("Meter")->getWindow()->getWidth().d_scale; }

    MenuTestHost host;
    std::unique_ptr<TeamStatisticsCache> cache;
    SimulationStepResult step;
    std::unique_ptr<MenuLayout> screen;
    // Declared before the player, which is built from it. Members are destroyed in reverse order,
    // so the player goes before the random state, the screen and the host.
    RandomState random{500};
    SimulationTextPlayer player{random};
};

} // namespace

TEST_F(TextPlayerTest, TheMessageScheduleIsDrawnFromTheSharedCounterWhenTheGameStarts)
{
    // A width left at 0.7 shows that start itself empties the meter, which the last check of this
    // test expects at 0.
    find("Meter")->setWidth(CEGUI::UDim(0.7f, 0.0f));
    const SimulatedSeasonGame& job = *step.mJobs.front();
    const uint32_t texts = uint32_t(job.getState().mEventTexts.size());
    player.start(job);

    // Each text takes a third of a second, so 12 texts make 4 s.
    EXPECT_FLOAT_EQ(player.getDuration_s(), float(texts) * 0.33333334f);
    const auto schedule = player.getSchedule();
    ASSERT_FALSE(schedule.empty());
    // One index draw per entry and one step draw between two entries, in that order.
    EXPECT_EQ(random.mCounter, 500u + 2 * uint32_t(schedule.size()) - 1);
    // The first draw hashes 501, not 500: the counter is raised before it is used. Three entries
    // would take three index draws and two step draws and leave it at 505.
    EXPECT_EQ(schedule[0].mMessage, Vornak::counterHash(501) % kSimulationStatusMessageCount);
    EXPECT_EQ(schedule[0].mStart_s, 0.0f);
    std::set<uint32_t> messages;
    for (size_t i = 0; i < schedule.size(); ++i) {
        messages.insert(schedule[i].mMessage);
        // The first step is fixed at half a second. Later ones lie between 0.5 and 1 s, and the
        // small tolerance covers the rounding of the subtraction.
        if (i == 1) {
            EXPECT_FLOAT_EQ(schedule[i].mStart_s, 0.5f);
        } else if (i > 1) {
            EXPECT_GE(schedule[i].mStart_s - schedule[i - 1].mStart_s, 0.5f - 1e-5f);
            EXPECT_LE(schedule[i].mStart_s - schedule[i - 1].mStart_s, 1.0f + 1e-5f);
        }
        if (i > 0) {
            EXPECT_LT(schedule[i].mStart_s, player.getDuration_s());
        }
    }
    // Equal sizes mean that no message comes twice in one schedule.
    EXPECT_EQ(messages.size(), schedule.size());

    EXPECT_EQ(text("Inning"), "top of 1st");
    EXPECT_EQ(text("HomeScore"), "0");
    EXPECT_EQ(text("AwayScore"), "0");
    EXPECT_EQ(text("Status"), simulationStatusMessage(schedule[0].mMessage));
    EXPECT_EQ(meterWidth(), 0.0f);
}

// One player runs through all the games in turn, so this also covers a start that follows a
// finished game.
TEST_F(TextPlayerTest, EveryTextFloatsUpOverItsBattingSideInTurnWithTheInningAndScore)
{
    for (const auto& job : step.mJobs) {
        const std::vector<SimulationEventText>& texts = job->getState().mEventTexts;
        // Every run brings a text and no game ends tied: every game floats at least one.
        ASSERT_FALSE(texts.empty());
        player.start(*job);
        // Empties the sound list after start, so the check at the end sees just the sounds made
        // while advancing.
        host.takeSounds();
        // Each side's turn is read from the player and not assumed to be 0, since the same player
        // has already run the earlier games. A side standing at 3 uses its fourth window next and
        // then its first.
        std::array<uint32_t, 2> nextWindow = {player.getWindows().mSides[0].mNextWindow,
                                              player.getWindows().mSides[1].mNextWindow};
        float lastMeter = 0.0f, elapsed = 0.0f;
        bool done = false;
        uint32_t frames = 0;
        // The cap ends the loop if the player never finishes; 100000 frames are about 27 minutes
        // of play.
        while (!done && frames++ < 100000) {
            const uint32_t shownBefore = player.getShownCount();
            done = player.advance(kFrame_s);
            elapsed += kFrame_s;
            EXPECT_GE(player.getMeterFill(), lastMeter);
            lastMeter = player.getMeterFill();
            // A third of a second spans about 20 frames, so a frame without a new text is the
            // usual case, and it must not end the game.
            if (player.getShownCount() == shownBefore) {
                EXPECT_FALSE(done);
                continue;
            }
            ASSERT_EQ(player.getShownCount(), shownBefore + 1);
            // The count before the call is the index of the text that this call has shown.
            const SimulationEventText& shown = texts[shownBefore];
            const char* side = shown.mBattingTeam == kHomeSide ? "Home" : "Away";
            const std::string name = side + std::to_string(nextWindow[shown.mBattingTeam] + 1);
            nextWindow[shown.mBattingTeam] = (nextWindow[shown.mBattingTeam] + 1) % 4;
            EXPECT_EQ(text(name), shown.mText);
            EXPECT_TRUE(find(name)->getWindow()->isVisible());
            Vornak::Gui::Animation* rise = find(name)->getAnimation(SimulationTextPlayer::kRiseAnimation);
            ASSERT_NE(rise, nullptr);
            EXPECT_TRUE(rise->isRunning());
            // The rise plays at 4/3 of its pace: three quarters of a second.
            EXPECT_NEAR(rise->getDefinitionDuration() / rise->getSpeed(), 0.75f, 1e-5f);
            EXPECT_EQ(text("Inning"), inningText(shown));
            EXPECT_EQ(text("HomeScore"), std::to_string(shown.mHomeRuns));
            EXPECT_EQ(text("AwayScore"), std::to_string(shown.mAwayRuns));
            // The game is done in the very frame of its last text, neither earlier nor later.
            EXPECT_EQ(done, player.getShownCount() == texts.size());
        }
        ASSERT_TRUE(done);
        // One text each third of a second.
        EXPECT_NEAR(elapsed, float(texts.size()) * 0.33333334f, 2 * kFrame_s * float(texts.size()));
        // The status is the last message the schedule has reached.
        const auto schedule = player.getSchedule();
        // Walks to the last entry already started: with starts at 0, 0.5 and 1.2 s and 1 s elapsed
        // it stops at index 1. The first condition keeps it inside the schedule.
        size_t reached = 0;
        while (reached + 1 < schedule.size() && schedule[reached + 1].mStart_s <= elapsed)
            ++reached;
        EXPECT_EQ(text("Status"), simulationStatusMessage(schedule[reached].mMessage));
        // The meter reaches the end and ticks whenever it moves.
        EXPECT_FLOAT_EQ(meterWidth(), player.getMeterFill());
        EXPECT_GT(lastMeter, 0.95f);
        const std::vector<int32_t> sounds = host.takeSounds();
        EXPECT_FALSE(sounds.empty());
        for (int32_t sound : sounds)
            EXPECT_EQ(sound, 70);
    }
}
