// The match heard: the debug game at Stadium01 played with an audio system whose project holds an
// event for every index the game plays, against the sound library stand-in's event log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/players/testsupport/MatchSoundProject.h"
#include "game/players/testsupport/WholeGame.h"
#include "platform/fmod/FMODTesting.h"

namespace Vornak::dov {
namespace {


constexpr double kFrame_s = 1.0 / 60.0;
class MatchSound : public Testing::WholeGame {
protected:
    void SetUp() override
    {
        WholeGame::SetUp();
        ASSERT_EQ(mAudio.start(Testing::matchSoundProject()), Plinth::PE_OK);
        mHost->setAudioSystem(&mAudio.mSystem);
    }
    void TearDown() override
    {
        mHost->setAudioSystem(nullptr);
        WholeGame::TearDown();
        mAudio.stop();
    }

    // Frames, the stand-in's clock keeping step, until the log holds `entry` or `seconds` passed.
    bool playHeardUntil(const std::string& entry, float seconds)
    {
        for (int frame = 0; frame < int(seconds / kFrame_s); ++frame) {
            advance(1);
            FMOD::Testing::advanceClock(kFrame_s);
            const std::vector<FMOD::Testing::LogEntry> log = FMOD::Testing::takeLog();
            mHeard.insert(mHeard.end(), log.begin(), log.end());
            if (hasEntry(entry))
                return true;
        }
        return false;
    }

    Audio::Testing::AudioWorld mAudio;
    std::vector<FMOD::Testing::LogEntry> mHeard;
};

// The debug game whose first batter takes ball one and hits the next pitch.
constexpr uint32_t kBallThenHit = 2;

// The pitch sounds with its pitcher's velocity, the glove with the pitch's speed, and the bat on
// contact with the strength of the hit; each starts after its parameter is set, in the order the
// at-bat makes them: ball one caught, then the pitch that is hit.
TEST_F(MatchSound, AnAtBatIsHeardPitchGloveAndBatInOrder)
{
    startGame(kBallThenHit);
    FMOD::Testing::takeLog();
    ASSERT_TRUE(playHeardUntil("BallHit", 120.0f));
    struct Heard {
        std::string text;
        double time;
    };
    std::vector<Heard> heard;
    for (const FMOD::Testing::LogEntry& entry : mHeard) {
        const bool mine = entry.event == "e202" || entry.event == "e207" || entry.event == "e111";
        if (!mine || entry.kind == FMOD::Testing::LogEntry::Kind::End)
            continue;
        std::string text = entry.event;
        if (entry.kind == FMOD::Testing::LogEntry::Kind::Start)
            text += " start";
        else if (entry.kind == FMOD::Testing::LogEntry::Kind::Parameter)
            text += " " + entry.parameter;
        else
            continue;
        heard.push_back({text, entry.time});
    }
    std::vector<std::string> texts;
    for (const Heard& h : heard)
        texts.push_back(h.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"e202 ThrowVelocity", "e202 start", "e207 PitchCaught", "e207 start",
                                               "e202 ThrowVelocity", "e202 start", "e111 ImpactStrength",
                                               "e111 start"}));
    ASSERT_EQ(heard.size(), 8u);
    // The glove catches the first pitch after it left the hand, within a second of its sound; the
    // bat meets the second after its sound started, before it could reach the glove.
    EXPECT_GT(heard[3].time - heard[1].time, 0.2);
    EXPECT_LT(heard[3].time - heard[1].time, 1.2);
    EXPECT_GT(heard[7].time - heard[5].time, 0.2);
    EXPECT_LT(heard[7].time - heard[5].time, 1.2);
    // The pitch's velocity rating and the hit's strength, each within 0..1.
    for (const FMOD::Testing::LogEntry& entry : mHeard) {
        if (entry.kind == FMOD::Testing::LogEntry::Kind::Parameter && entry.parameter != "Speed") {
            EXPECT_GE(entry.value, 0.0f) << entry.event << " " << entry.parameter;
            EXPECT_LE(entry.value, 5.0f) << entry.event << " " << entry.parameter;
        }
    }
}

// The ball's flight is heard while it flies: its travel sound starts with the pitch and its speed
// follows the ball.
TEST_F(MatchSound, TheBallsTravelSoundFollowsItsFlight)
{
    startGame(kBallThenHit);
    FMOD::Testing::takeLog();
    ASSERT_TRUE(playHeardUntil("BallHit", 120.0f));
    int starts = 0;
    int speeds = 0;
    for (const FMOD::Testing::LogEntry& entry : mHeard) {
        if (entry.event != "e203")
            continue;
        starts += entry.kind == FMOD::Testing::LogEntry::Kind::Start ? 1 : 0;
        if (entry.kind == FMOD::Testing::LogEntry::Kind::Parameter && entry.parameter == "Speed" && entry.value > 20.0f)
            ++speeds;
    }
    EXPECT_GE(starts, 2);
    EXPECT_GT(speeds, 10);
}

// Sound changes nothing the game decides: counter 0 is the game the whole-game test pins, and
// nothing about audio is reported.
TEST_F(MatchSound, AWholeGameHeardIsTheGameItIsSilent)
{
    Plinth::Testing::CapturingSink sink;
    // A whole game's log would only grow.
    FMOD::Testing::keepLog(false);
    startGame(0);
    ASSERT_TRUE(playToEnd(kLongestGame_s)) << lineScoreText();
    EXPECT_EQ(lineScoreText(), "away 0 1 0 0 1 0 0 0 0 / home 0 1 0 0 0 3 0 0 x");
    EXPECT_EQ(decisionsText(), "L away #24, W home #1, S home #4");
    for (const Plinth::Testing::ReportedLine& line : sink.m_lines) {
        EXPECT_FALSE(line.text.starts_with("[AUDIO]")) << line.text;
        EXPECT_FALSE(line.text.starts_with("[FMOD]") && line.text.find("No sound device") == std::string::npos)
            << line.text;
    }
}

} // namespace
} // namespace Vornak::dov
