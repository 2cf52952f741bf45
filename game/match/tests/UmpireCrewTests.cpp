// The umpire crew the match makes from the crew query, played in a scripted match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PEntity.h"
#include "game/CharacterComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/umpires/UmpireCrew.h"
#include "game/match/umpires/UmpireSim.h"
#include "game/sql/DbComponent.h"
#include "game/testsupport/MatchDriver.h"

namespace Vornak::dov {
namespace {

class UmpireCrewTest : public Testing::MatchDriver {
protected:
    UmpireCrew* findCrew()
    {
        return Game::ClusterObjectIterator<UmpireCrew>(mCluster).get();
    }
};

// Crew 3 of the template: its four umpires, one entity each with a character and a database
// component, children of the crew, all with the crew's one voice set and the crew's materials;
// their own rows put them at home plate and the three bases. The crew's effects are not loaded in
// this headless match: the crew goes without its materials, silently, and makes its umpires.
TEST_F(UmpireCrewTest, TheMatchMakesItsCrewsUmpiresFromTheCrewQueryWithOneVoiceSet)
{
    constexpr uint32_t crewNumber = 3;
    getMatchSetup().mUmpireCrewNumber = crewNumber;
    startMatch({{"F", "F", "F"}}, 1);
    frame();
    frame();
    UmpireCrew* crew = findCrew();
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->getUmpireTeamId(), crewNumber);
    EXPECT_EQ(crew->getHatMaterial(), nullptr);
    EXPECT_EQ(crew->getMaskMaterial(), nullptr);
    EXPECT_TRUE(mReports.m_lines.empty()) << mReports.m_lines.front().text;

    ASSERT_EQ(crew->getUmpires().size(), 4u);
    std::vector<int32_t> posts;
    for (UmpireSim* umpire : crew->getUmpires()) {
        EXPECT_EQ(umpire->getUmpireId(), (crewNumber - 1) * 4 + uint32_t(posts.size()) + 1);
        EXPECT_EQ(umpire->getOwner()->getParent(), crew->getOwner());
        EXPECT_EQ(umpire->getVoiceSet(), crew->getVoiceSet());
        EXPECT_LT(umpire->getVoiceSet(), UmpireCrew::kVoiceSetCount);
        const Plinth::PEntity& entity = *umpire->getOwner()->getEntity();
        EXPECT_NE(Game::findComponent<Game::CharacterComponent>(entity), nullptr);
        EXPECT_NE(Game::findComponent<Game::DbComponent>(entity), nullptr);
        posts.push_back(umpire->getPostIndex());
    }
    EXPECT_EQ(posts, (std::vector<int32_t>{0, 1, 2, 3}));
}

// What a voice line asks of the sound, and what the sound answers.
class VoiceSink final : public CharacterSoundSink {
public:
    Voice playVoiceAt(uint32_t index, const Vector3&, const char* parameter, float value) override
    {
        mHeard.push_back(std::to_string(index) + " " + parameter + " " + std::to_string(int32_t(value)));
        return mAnswer;
    }
    Voice mAnswer = Voice::Played;
    std::vector<std::string> mHeard;
};

// The home-plate umpire calls time when the pause flow asked for the pause, naming himself (crew
// 2's ids are above any voice set); a call whose event or parameter is missing is reported with its
// number. The other umpires, and the home-plate umpire without the request, say nothing.
TEST_F(UmpireCrewTest, TheHomePlateUmpireCallsTimeOnARequestedPauseAndReportsACallItCannotMake)
{
    getMatchSetup().mUmpireCrewNumber = 2;
    startMatch({{"F", "F", "F"}}, 1);
    frame();
    frame();
    UmpireCrew* crew = findCrew();
    ASSERT_NE(crew, nullptr);
    ASSERT_EQ(crew->getUmpires().size(), 4u);
    struct Case {
        CharacterSoundSink::Voice answer;
        bool requested;
        const char* report;
    };
    const Case cases[] = {
        {CharacterSoundSink::Voice::Played, true, nullptr},
        {CharacterSoundSink::Voice::Silent, true, nullptr},
        {CharacterSoundSink::Voice::NoEvent, true, "Failed to create Umpire sound effect 110 \n"},
        {CharacterSoundSink::Voice::NoParameter, true,
         "Failed to set UmpireID to control umpire voice set for umpire sound effect 110 \n"},
        {CharacterSoundSink::Voice::Played, false, nullptr},
    };
    const std::string heard = "110 UmpireID " + std::to_string(crew->getUmpires()[0]->getUmpireId());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.answer) << c.requested);
        std::vector<VoiceSink> sinks(crew->getUmpires().size());
        for (size_t i = 0; i < sinks.size(); ++i) {
            sinks[i].mAnswer = c.answer;
            crew->getUmpires()[i]->setSoundSink(&sinks[i]);
        }
        mReports.m_lines.clear();
        UmpireSim::setPauseRequested(c.requested);
        for (UmpireSim* umpire : crew->getUmpires())
            umpire->pause();
        // A call made now is made at the next update's timers.
        frame();
        frame();
        for (size_t i = 0; i < sinks.size(); ++i) {
            const bool calls = c.requested && crew->getUmpires()[i]->isHomePlateUmpire();
            EXPECT_EQ(sinks[i].mHeard, calls ? std::vector<std::string>{heard} : std::vector<std::string>{}) << i;
            crew->getUmpires()[i]->setSoundSink(nullptr);
        }
        if (c.report) {
            ASSERT_EQ(mReports.m_lines.size(), 1u);
            EXPECT_EQ(mReports.m_lines[0].text, c.report);
            EXPECT_EQ(mReports.m_lines[0].channel, Plinth::PChannel::Warning);
        } else {
            EXPECT_TRUE(mReports.m_lines.empty()) << mReports.m_lines.front().text;
        }
    }
    UmpireSim::setPauseRequested(false);
}

// A cinematic's end takes back the home-plate umpire's call still to come: its voice stays silent.
TEST_F(UmpireCrewTest, ACinematicsEndCancelsTheUmpiresPendingCall)
{
    startMatch({{"F", "F", "F"}}, 1);
    frame();
    frame();
    UmpireCrew* crew = findCrew();
    ASSERT_NE(crew, nullptr);
    UmpireSim* home = nullptr;
    for (UmpireSim* umpire : crew->getUmpires())
        home = umpire->isHomePlateUmpire() ? umpire : home;
    ASSERT_NE(home, nullptr);
    for (const bool ended : {false, true}) {
        VoiceSink sink;
        home->setSoundSink(&sink);
        home->requestVoice(0.5f, 110);
        if (ended)
            mRoot->post(CinematicEnding(9, false));
        for (int32_t i = 0; i < 20; ++i)
            frame();
        home->setSoundSink(nullptr);
        EXPECT_EQ(sink.mHeard.size(), ended ? 0u : 1u) << ended;
    }
}

} // namespace
} // namespace Vornak::dov
