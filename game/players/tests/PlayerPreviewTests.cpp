// A player shown in a menu, made as the menus make him in the players' animation world: he stands
// in the relaxed idle, its loop playing with a fidget and the loop again queued at a 0.2 s
// crossfade, his tree running and his ball hidden in an actor below his own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/testsupport/CapturingSink.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/match/ball/PreviewBall.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQueryResult.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov {
namespace {

using namespace AnimationId;

class PlayerPreview : public Testing::PlayerAnimationWorld {};

TEST_F(PlayerPreview, AFreshPreviewPlaysTheRelaxedIdleLoopThenAFidgetThenTheLoopWithHisBallHidden)
{
    BaseballPlayerPreview* preview = createPlayerPreviewActor(services(), nullptr, nullptr);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->getOwner()->isInitialised());
    PlayerStateMachineData* nodes = preview->animation();
    ASSERT_NE(nodes, nullptr);
    EXPECT_FALSE(preview->getBlendTree()->mSuspended);
    EXPECT_EQ(nodes->topStates->mActiveStateIndex, nodes->topStates->findStateIndexById(kRelaxedIdleTop));
    EXPECT_EQ(nodes->relaxedIdle->mActiveStateIndex, nodes->relaxedIdle->findStateIndexById(kRelaxedIdleStates));

    const Animation::BTFSMNode& idle = *nodes->relaxedIdleStates;
    EXPECT_EQ(idle.mActiveStateIndex, 0);
    EXPECT_TRUE(idle.mLoopQueue);
    ASSERT_EQ(idle.mQueue.size(), 2u);
    const uint32_t queued[] = {1, 0};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(idle.mQueue[i].mStateIndex, queued[i]);
        EXPECT_FLOAT_EQ(idle.mQueue[i].mTimeScaleFactor, 1.0f);
        EXPECT_FLOAT_EQ(idle.mQueue[i].mCrossfadeDuration_s, BaseballPlayerPreview::kIdleCrossfade_s);
    }

    ASSERT_NE(preview->getPreviewBall(), nullptr);
    EXPECT_EQ(preview->getPreviewBall()->getOwner()->getParent(), preview->getOwner());
    EXPECT_FALSE(preview->getPreviewBall()->getModel().isShown());
}

// A preview dressed again from another player's row (as the portrait stage does) takes that row
// whole: his appearance, what his parts last applied, and his names and number in his entry. An
// answer without a row leaves him as he was.
TEST_F(PlayerPreview, ARedressFromAnotherPlayersRowTakesHisLooksNamesAndNumber)
{
    Game::Testing::DatabaseFolder folder;
    const std::string path = folder / "save.sqlite";
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path);
    Game::DbConnection save;
    ASSERT_EQ(save.open(path.c_str()), Plinth::PE_OK);
    Game::DbQueryResult rows[2];
    ASSERT_EQ(save.runQuery(playerAppearanceQuery(1, 1), rows[0]), Plinth::PE_OK);
    ASSERT_EQ(save.runQuery(playerAppearanceQuery(7, 120), rows[1]), Plinth::PE_OK);

    LineupEntry entry;
    GameStateTeamRecord team;
    BaseballPlayerPreview* preview = createPlayerPreviewActor(services(), nullptr, nullptr);
    ASSERT_NE(preview, nullptr);
    preview->setRosterEntry(entry, team);
    for (const Game::DbQueryResult& row : rows) {
        ASSERT_EQ(row.getRowCount(), 1u);
        const std::string first = row.getValue(0, "firstName").getText();
        SCOPED_TRACE(first);
        preview->onAttributes(&row);
        EXPECT_EQ(entry.mFirstName, first);
        EXPECT_EQ(entry.mLastName, row.getValue(0, "lastName").getText());
        EXPECT_EQ(entry.mJerseyNumber, int32_t(row.getValue(0, "playerJerseyNumber").getInt64()));
        const std::string head = row.getValue(0, "headMeshName").getText();
        EXPECT_STREQ(attributeText(preview->appearance().getEntry(AppearanceKind::Head).mMeshName), head.c_str());
        EXPECT_STREQ(preview->editableParts().head().headName(), head.c_str());
        EXPECT_STREQ(preview->editableParts().hair().hairName(), row.getValue(0, "hairMeshName").getText());
    }
    const std::string last = entry.mLastName;
    Game::DbQueryResult none;
    ASSERT_EQ(save.runQuery(playerAppearanceQuery(7, 99999), none), Plinth::PE_OK);
    Plinth::Testing::CapturingSink sink;
    preview->onAttributes(&none);
    EXPECT_EQ(entry.mLastName, last);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "Failed to execute database query to obtain BaseballPlayer attributes\n");
}

} // namespace
} // namespace Vornak::dov
