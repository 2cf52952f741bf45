/*
 * Feeds scripted match events to a GameFlowMonitor and checks what it reports about events
 * arriving out of context. Flows are short text steps: the fixture turns each into a posted event,
 * and a parameterized test runs one table row at a time, comparing the collected reports and the
 * final depth. Most rows share an opening that leads up to the first play, so they spell out only
 * what follows. A separate test pins the names and order of the events the monitor's router holds.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/match/flow/GameFlowMonitor.h"
#include "MatchLogicTest.h"

using namespace Vornak;
using namespace Vornak::dov;

namespace {

using Lines = std::vector<std::string>;

class GameFlowMonitorTest : public Testing::MatchLogicTest {
protected:
    // Runs before each test on a fresh fixture, so no open context or play state carries over from
    // one flow to the next.
    void SetUp() override
    {
        MatchLogicTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameFlowMonitor>()});
        attachRoot();
        mMonitor = &makeLogic<GameFlowMonitor>("GameFlowMonitor");
    }

    // One step of a flow, each delivered before the next: "Game+" and "Game-" open and close the
    // game, likewise "Half", "AtBat" and "Play"; "Cine+ 3 play" starts a during-play cinematic of
    // kind 3, "Cine- 0" ends the game's opening one; "AfterPitch" and "BallHit" as named.
    void step(const std::string& text)
    {
        std::istringstream words(text);
        std::string name, mode;
        int32_t kind = 0;
        // A step with no number or mode, such as "Half+", ends the extraction early; kind then
        // stays 0 and mode stays empty, which the non-cinematic branches ignore.
        words >> name >> kind >> mode;
        const CinematicFields cinematic{kind, mode == "play"};
        // Payloads other than the cinematic's are constants, so rows differ only in the order of
        // events and in cinematic kind and mode. An unknown word is a non-fatal failure, and the
        // remaining steps still run.
        if (name == "Game+") post(GameStarting());
        else if (name == "Game-") post(GameEnding());
        else if (name == "Half+") post(HalfInningStarting(1, true));
        else if (name == "Half-") post(HalfInningEnding(1, true));
        else if (name == "AtBat+") post(AtBatStarting());
        else if (name == "AtBat-") post(AtBatEnding());
        else if (name == "Play+") post(PlayStarting());
        else if (name == "Play-") post(PlayEnding());
        else if (name == "Cine+") post(CinematicStarting(cinematic.kind, cinematic.duringPlay));
        else if (name == "Cine-") post(CinematicEnding(cinematic.kind, cinematic.duringPlay));
        else if (name == "AfterPitch") post(PlayAfterPitch(false, false));
        else if (name == "BallHit") post(BallHit(false));
        else ADD_FAILURE() << "unknown step " << text;
        flush();
    }

    // Not owned here: it points at the object makeLogic returned by reference, and the fixture
    // never deletes it.
    GameFlowMonitor* mMonitor = nullptr;
};

// Expected when the number of open contexts is wrong for the event. The text is compared exactly,
// trailing newline included.
std::string sizeMessage(const char* event)
{
    return std::string(event) + " event occurred in unexpected context (GameFlowMonitor stack size)\n";
}
// Expected when the number of open contexts fits but the innermost one is of the wrong kind.
std::string topMessage(const char* event)
{
    return std::string(event) + " event occurred in unexpected context (GameFlowMonitor stack top)\n";
}

// Leaves four contexts open: game, half inning, at-bat and play. Cinematics add no depth, so a row
// that then closes just the play ends at 3.
const Lines kGameOpening = {"Game+", "Cine+ 0", "Cine- 0", "Half+", "Cine+ 1", "Cine- 1",
                            "AtBat+", "Cine+ 2", "Cine- 2", "Play+"};

// Appends to a copy, leaving the shared opening intact. kGameOpening must stay defined above
// kFlowCases, whose initializer calls this during static initialization.
Lines opening(Lines more)
{
    Lines steps = kGameOpening;
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

struct FlowCase {
    const char* name;
    Lines steps;
    // Complete and in order of occurrence; an empty list means that the flow must raise no report.
    Lines reports;
    // Contexts still open after the last step.
    uint32_t depth;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FlowCase's namespace;
// failures then show the row's name.
void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.name; }

// A misplaced opening event is reported yet still counted: "Game+", "Game+" ends at depth 2. A
// following "Cine+ 1" therefore passes the size check, but finds a game on top instead of a half
// inning and gets the top message. Mixing a cinematic with a play after the pitch yields three
// reports: at the second of the two, at the cinematic's end, and at "Play-".
const FlowCase kFlowCases[] = {
    // A walk-off closes every context, and the game's closing cinematic then finds none open.
    {"walk-off game", opening({"BallHit", "Play-", "Play+", "Cine+ 7 play", "Cine- 7 play", "Play-", "AtBat-",
                               "Half-", "Game-", "Cine+ 10", "Cine- 10"}),
     {}, 0},
    {"ball hit before the play", {"Game+", "Half+", "AtBat+", "BallHit"}, {sizeMessage("dov::BallHit")}, 3},
    {"second game while one runs", {"Game+", "Game+"}, {sizeMessage("dov::GameStarting")}, 2},
    {"right depth, wrong context", {"Game+", "Game+", "Cine+ 1"},
     {sizeMessage("dov::GameStarting"), topMessage("dov::CinematicStarting")}, 2},
    // Nothing open to close: reported once, and the count stays at zero, so the next game
    // opens cleanly.
    {"closing with nothing open", {"Game-", "Game+"}, {sizeMessage("dov::GameEnding")}, 1},
    {"closing cinematic while the game runs", {"Game+", "Cine+ 10"}, {sizeMessage("dov::CinematicStarting")}, 1},
    {"cinematic, then a play after the pitch", opening({"Cine+ 3 play", "AfterPitch", "Cine- 3 play", "Play-"}),
     {"PlayAfterPitch occurred during a play which also had a CinematicStarting\n",
      "CinematicEnding occurred during a play which also had a PlayAfterPitch\n",
      "PlayAfterPitch and CinematicStarting occurred on the same play\n"},
     3},
    {"play after the pitch, then a cinematic", opening({"AfterPitch", "Cine+ 5 play", "Cine- 5 play", "Play-"}),
     {"CinematicStarting occurred during a play which also had a PlayAfterPitch\n",
      "CinematicEnding occurred during a play which also had a PlayAfterPitch\n",
      "PlayAfterPitch and CinematicStarting occurred on the same play\n"},
     3},
    // Each play starts clean: a cinematic in one and a play after the pitch in the next are fine.
    {"one of each in separate plays",
     opening({"Cine+ 5 play", "Cine- 5 play", "Play-", "Play+", "AfterPitch", "Play-"}), {}, 3},
};

class GameFlowCaseTest : public GameFlowMonitorTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(GameFlowCaseTest, ReportsEachEventOutOfItsContextAndKeepsCounting)
{
    for (const std::string& text : GetParam().steps)
        step(text);
    // Checked only after the whole flow, so a missing, extra or reordered report fails the row.
    EXPECT_EQ(takeReports(), GetParam().reports);
    EXPECT_EQ(mMonitor->getDepth(), GetParam().depth);
}

INSTANTIATE_TEST_SUITE_P(Flows, GameFlowCaseTest, ::testing::ValuesIn(kFlowCases));

TEST_F(GameFlowMonitorTest, FollowsTheFlowEventsInItsOrder)
{
    const Game::EventRouter& router = mComponents.front().getRouter();
    // Compared by index, so adding, removing or reordering an event in the router means changing
    // this list too.
    const Lines expected = {
        "dov::GameStarting", "dov::GameEnding", "dov::HalfInningStarting", "dov::HalfInningEnding",
        "dov::AtBatStarting", "dov::AtBatEnding", "dov::PlayStarting", "dov::PlayEnding", "dov::PlayAfterPitch",
        "dov::CinematicStarting", "dov::CinematicEnding", "dov::RunnerStealing", "dov::PitchStarted",
        "dov::BallPitched", "dov::BatterSwung", "dov::BallHit", "dov::PitchPredictionAvailable",
        "dov::HitPredictionAvailable", "dov::BallRuled", "dov::StrikeRuled", "dov::UncaughtThirdStrikeRuled",
        "dov::FoulBallRuled", "dov::FairBallRuled", "dov::OrdinaryEffortCatchRuled", "dov::InfieldFlyRuled",
        "dov::HitRuled", "dov::BallCaughtForOut", "dov::GroundRuleDoubleRuled", "dov::HomerunRuled",
        "dov::OutRuled", "dov::StrikeoutRuled", "dov::BaseOnBallsRuled", "dov::HitByPitchRuled",
        "dov::RunScoredRuled"};
    Lines names;
    for (uint32_t index = 0; index < router.getCount(); ++index)
        names.push_back(router.getName(index));
    EXPECT_EQ(names, expected);
}

} // namespace
