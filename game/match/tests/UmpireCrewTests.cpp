// The umpire crew the match makes from the crew query, played in a scripted match.
#include <gtest/gtest.h>

#include <vector>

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

} // namespace
} // namespace Vornak::dov
