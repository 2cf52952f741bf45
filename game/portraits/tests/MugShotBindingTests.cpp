// How teams are bound to the two atlas slots, how handles hold them, and what a pair of handles
// answers a screen.
#include <gtest/gtest.h>

#include <functional>

#include "engine/testsupport/CapturingSink.h"
#include "game/match/setup/MatchSetup.h"
#include "game/portraits/MugShotPair.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/portraits/MugShotSheet.h"
#include "game/portraits/tests/RecordingStudio.h"

namespace Vornak::dov {
namespace {

using Testing::RecordingStudio;
using Testing::numberedLineup;

// A side of the game set-up: the team's line-up, a user in the first slot when asked.
MatchTeamRef makeTeam(int32_t team, int32_t firstPlayer, uint32_t user = 0)
{
    MatchTeamRef side(new MatchTeam());
    side->mLineup = numberedLineup(3, firstPlayer);
    side->setTeam(0, team, team);
    side->mSlots[0].mUser = user;
    return side;
}

class MugShotBinding : public ::testing::Test {
protected:
    void SetUp() override { mRenderer.setStudio(&mStudio); }

    MugShotKey key(int32_t team, uint32_t side) const { return MugShotKey(0, team, team, side, true); }
    // The slot the key is bound to, -1 for none.
    int32_t slotOf(const MugShotKey& k)
    {
        const MugShotRenderer::Slot* slot = mRenderer.findBindingEntry(k);
        return slot ? int32_t(slot - &mRenderer.getSlot(0)) : -1;
    }
    int32_t references(uint32_t slot) const { return mRenderer.getSlot(slot).mReferences; }

    RecordingStudio mStudio;
    MugShotRenderer mRenderer;
};

// The rules in order, over one sequence of requests, acquires and releases.
TEST_F(MugShotBinding, KeysAreBoundByTheRulesAndHeldSlotsAreNeverRebound)
{
    const MatchTeamRef a = makeTeam(1, 10);
    const MatchTeamRef b = makeTeam(2, 20);
    const MatchTeamRef c = makeTeam(3, 30);

    MugShotHandle handleA = mRenderer.acquire(*a, 0);
    EXPECT_EQ(slotOf(handleA.mKey), 0);
    // Side 1 after side 0 takes the other free slot, so both teams keep their atlases.
    MugShotHandle handleB = mRenderer.acquire(*b, 1);
    EXPECT_EQ(slotOf(handleB.mKey), 1);
    EXPECT_EQ(references(0), 1);
    EXPECT_EQ(references(1), 1);
    EXPECT_EQ(mRenderer.getQueue().size(), 2u);

    // Requesting a bound key changes nothing: no rebinding and no render.
    EXPECT_TRUE(mRenderer.requestMugShots(handleA.mKey, a->mLineup));
    EXPECT_EQ(mRenderer.getQueue().size(), 2u);
    // A second acquire of a bound key shares its slot and its set.
    MugShotHandle again = mRenderer.acquire(*a, 0);
    EXPECT_EQ(again.mAtlas, handleA.mAtlas);
    EXPECT_EQ(references(0), 2);

    // Both held: a third team is refused and its handle stays empty.
    {
        Plinth::Testing::SilentSink quiet;
        const MugShotHandle refused = mRenderer.acquire(*c, 0);
        EXPECT_TRUE(refused.isEmpty());
        EXPECT_EQ(slotOf(key(3, 0)), -1);
    }
    EXPECT_EQ(handleA.mAtlas, mRenderer.findSheet(handleA.mKey));

    // Counts fall with releases and never below 0; a released handle is empty.
    mRenderer.release(handleA);
    mRenderer.release(again);
    EXPECT_TRUE(handleA.isEmpty());
    EXPECT_EQ(references(0), 0);
    mRenderer.release(again);
    MugShotHandle stale{nullptr, key(1, 0)};
    mRenderer.release(stale);
    EXPECT_EQ(references(0), 0);
    EXPECT_EQ(references(1), 1);

    // A free slot last bound for the same side is taken again: the new team replaces the old.
    MugShotHandle handleC = mRenderer.acquire(*c, 0);
    EXPECT_EQ(slotOf(handleC.mKey), 0);
    EXPECT_EQ(slotOf(key(1, 0)), -1);
    EXPECT_EQ(mRenderer.findSheet(key(1, 0)), nullptr);
    // A handle of a key no longer bound changes no count.
    MugShotHandle oldKey{nullptr, key(1, 0)};
    mRenderer.release(oldKey);
    EXPECT_EQ(references(0), 1);
    mRenderer.release(handleB);
    mRenderer.release(handleC);
}

// Bad input, case by case: what the service does and what it says.
TEST_F(MugShotBinding, BadInputIsRefusedOrCutWithOneReportEach)
{
    struct Case {
        const char* name;
        // Makes the request; whether it was taken, and how many players its render draws.
        std::function<bool(MugShotRenderer&, uint32_t&)> request;
        bool taken;
        uint32_t drawn;
        const char* message;
    };
    const MatchTeamRef first = makeTeam(1, 10);
    const MatchTeamRef second = makeTeam(2, 20);
    const Case cases[] = {
        {"a 25-player roster",
         [](MugShotRenderer& renderer, uint32_t& drawn) {
             const bool taken = renderer.requestMugShots(MugShotKey(0, 5, 5, 0, true), numberedLineup(25, 1));
             drawn = uint32_t(renderer.getQueue().back()->getPlayers().size());
             return taken;
         },
         true, 20, "Mug shots for team 0/5/5 side 0: the atlas holds 20 players, 5 of the roster's 25 are left out\n"},
        {"a request while both slots are held",
         [&](MugShotRenderer& renderer, uint32_t& drawn) {
             MugShotHandle held[] = {renderer.acquire(*first, 0), renderer.acquire(*second, 1)};
             const size_t queued = renderer.getQueue().size();
             const bool taken = renderer.requestMugShots(MugShotKey(0, 3, 3, 1, false), numberedLineup(2, 1));
             drawn = uint32_t(renderer.getQueue().size() - queued);
             for (MugShotHandle& handle : held)
                 renderer.release(handle);
             return taken;
         },
         false, 0, "Mug shots for team 0/3/3 side 1 refused: both mug shot slots are held\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRenderer.reset();
        Plinth::Testing::CapturingSink sink;
        uint32_t drawn = 0;
        EXPECT_EQ(c.request(mRenderer, drawn), c.taken);
        EXPECT_EQ(drawn, c.drawn);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].text, c.message);
    }
}

TEST_F(MugShotBinding, ASidesKeyIsItsLineupsTeamFlaggedWhenNoUserPlaysIt)
{
    const MatchTeamRef computer = makeTeam(4, 1);
    const MatchTeamRef human = makeTeam(4, 1, 2);
    EXPECT_EQ(MugShotKey::forSide(*computer, 1), MugShotKey(0, 4, 4, 1, true));
    EXPECT_EQ(MugShotKey::forSide(*human, 1), MugShotKey(0, 4, 4, 1, false));
    EXPECT_NE(MugShotKey::forSide(*computer, 0), MugShotKey::forSide(*computer, 1));
    EXPECT_TRUE(MugShotKey().isEmpty());
    EXPECT_TRUE(MugShotHandle().isEmpty());
}

TEST_F(MugShotBinding, TheFirstAcquireBuildsTheSlotsSetNamedByUserTeamAndSide)
{
    const MatchTeamRef a = makeTeam(7, 40);
    MugShotHandle handle = mRenderer.acquire(*a, 1);
    ASSERT_NE(handle.mAtlas, nullptr);
    EXPECT_EQ(handle.imagesetName(), "MugShots_0_7_1");
    ASSERT_EQ(handle.mAtlas->getImages().size(), 3u);
    EXPECT_EQ(handle.mAtlas->getImages()[2].mName, "42");
    mRenderer.release(handle);
}

// The pair works on the service itself and the game set-up's two sides.
class MugShotPairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MugShotRenderer::getInstance().reset();
        MugShotRenderer::getInstance().setStudio(&mStudio);
        getMatchSetup().mHomeTeam = makeTeam(1, 10);
        getMatchSetup().mAwayTeam = makeTeam(2, 20);
    }
    void TearDown() override
    {
        MugShotRenderer::getInstance().reset();
        MugShotRenderer::getInstance().setStudio(nullptr);
        resetMatchSetup();
    }

    RecordingStudio mStudio;
};

TEST_F(MugShotPairTest, GetForPlayerAcquiresBothSidesOnceAndAnswersTheSideWhoseLineupHoldsHim)
{
    MugShotPair pair;
    EXPECT_EQ(pair.getForPlayer({0, 11, false}).mKey.mSide, 0u);
    EXPECT_TRUE(pair.isAcquired());
    EXPECT_EQ(pair.getForPlayer({0, 21, false}).mKey.mSide, 1u);
    // A player of neither team: side 1.
    EXPECT_EQ(pair.getForPlayer({0, 99, false}).mKey.mSide, 1u);
    const MugShotRenderer& renderer = MugShotRenderer::getInstance();
    EXPECT_EQ(renderer.getSlot(0).mReferences, 1);
    EXPECT_EQ(renderer.getSlot(1).mReferences, 1);
    pair.release();
    EXPECT_FALSE(pair.isAcquired());
    EXPECT_EQ(renderer.getSlot(0).mReferences, 0);
    EXPECT_EQ(renderer.getSlot(1).mReferences, 0);
}

// The one call the HUD and the jumbotron make: a team and a player to the names a window shows.
// Without a GUI the set is not defined, so no window is given a name it cannot show.
TEST_F(MugShotPairTest, ImageForHoldsTheSidesAtlasOnceAndNamesOnlyImagesTheGuiKnows)
{
    MugShotPair pair;
    const MatchTeam& away = *getMatchSetup().mAwayTeam;
    const MugShotImage image = pair.imageFor(away, 1, 21);
    EXPECT_EQ(image.mImageset, "");
    EXPECT_EQ(image.mImage, "");
    EXPECT_EQ(pair.getHandle(1).imagesetName(), "MugShots_0_2_1");
    pair.imageFor(away, 1, 22);
    EXPECT_EQ(MugShotRenderer::getInstance().getSlot(1).mReferences, 1);
    pair.release();
    EXPECT_EQ(MugShotRenderer::getInstance().getSlot(1).mReferences, 0);
}

} // namespace
} // namespace Vornak::dov
