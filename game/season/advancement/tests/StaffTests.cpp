#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/season/advancement/StaffNames.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/advancement/StaffTexts.h"
#include "game/season/advancement/tests/StaffFixtures.h"
#include "game/season/teams/Lineup.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::dov::Testing::memberOf;
using Vornak::dov::Testing::RankShelf;

namespace {

TEST(StaffContracts, TheLimitGrowsByLevelAndAHiredContractRunsOutInSeeds)
{
    const struct {
        uint32_t level;
        uint32_t limit;
    } limits[] = {{1, 0}, {2, 2}, {7, 7}, {8, 7}, {9, 8}, {10, 9}, {12, 10}, {20, 13}, {30, 17}, {50, 25}, {99, 44}};
    for (const auto& row : limits)
        EXPECT_EQ(staffContractLimit(row.level), row.limit) << "level " << row.level;
    EXPECT_EQ(contractsAvailable(10, 8), 1u);
    EXPECT_EQ(contractsAvailable(10, 12), 0u);

    StaffMemberHired member;
    member.mHiredAtSeed = 10;
    member.mContractLength = 5;
    for (const auto& [seed, remaining] : {std::pair{12u, 3u}, {15u, 0u}, {16u, 0u}})
        EXPECT_EQ(member.contractRemaining(seed), remaining) << "seed " << seed;
    StaffMemberForHire candidate;
    candidate.mContractLength = 5;
    candidate.mSeed = 9;
    EXPECT_EQ(candidate.contractRemaining(30), 5u);
    EXPECT_EQ(candidate.seedsSince(12), 3u);
}

TEST(StaffNames, EveryTableHoldsDistinctNamesOfLettersOnlyAndEachPickDrawsOnceFromTheSharedCounter)
{
    const auto lettersOnly = [](std::string_view name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isalpha(c); });
    };
    std::set<std::string_view> surnames;
    for (const std::string_view name : staffSurnames()) {
        EXPECT_TRUE(lettersOnly(name)) << name;
        surnames.insert(name);
    }
    EXPECT_EQ(surnames.size(), kSurnameCount);
    for (const auto* table : {&gearBrokerGivenNames(), &staffGivenNames()}) {
        EXPECT_EQ(std::set<std::string_view>(table->begin(), table->end()).size(), kGivenNameCount);
        for (const std::string_view name : *table)
            EXPECT_TRUE(lettersOnly(name)) << name;
    }

    Vornak::resetGlobalRandomState(41);
    EXPECT_EQ(pickGivenName(false), gearBrokerGivenNames()[Vornak::counterHash(42) % kGivenNameCount]);
    EXPECT_EQ(pickGivenName(true), staffGivenNames()[Vornak::counterHash(43) % kGivenNameCount]);
    EXPECT_EQ(pickSurname(), staffSurnames()[Vornak::counterHash(44) % kSurnameCount]);
    EXPECT_EQ(Vornak::getGlobalRandomState().mCounter, 44u);
}

// A pool over the template's modifiers: three a category, ranks unlocked at 1 + 2 (modifier - 1)
// + 30 (rank - 1).
class StaffPoolTest : public Testing::StaffSave {
protected:
    StaffMemberForHireRef candidate(int32_t id, uint32_t seed)
    {
        StaffMemberForHireRef made = memberOf<StaffMemberForHire>(id, ModifierSystem::instance().findRank(1));
        made->mSeed = seed;
        return made;
    }
    const ModifierSystem& system() const { return ModifierSystem::instance(); }

    StaffPool pool;
    RandomState team{1234};
};

TEST_F(StaffPoolTest, CapacityFollowsTheLevelAndTheUnlockedRanks)
{
    const struct {
        uint32_t level;
        uint32_t unlocked;
        uint32_t capacity;
    } rows[] = {{1, 36, 0}, {2, 0, 5}, {5, 24, 9}, {50, 84, 21}, {99, 200, 22}};
    for (const auto& row : rows) {
        pool.mLevel = row.level;
        pool.mUnlockedModifiers = row.unlocked;
        EXPECT_EQ(pool.capacity(), row.capacity) << "level " << row.level;
    }
}

TEST_F(StaffPoolTest, TheTopUpFillsTheGapByTheAttractionRateOncePerSeed)
{
    const struct {
        float factor;
        uint32_t gained;
    } rows[] = {{1.0f, 5}, {0.5f, 2}};
    for (const auto& row : rows) {
        StaffPool filled;
        filled.mLevel = 5;
        filled.mUnlockedModifiers = 24;
        filled.mReplenishmentFactor = row.factor;
        for (int32_t id = 1; id <= 4; ++id)
            filled.mForHire.push_back(candidate(id * 10, 9));
        filled.replenish(team, 10, system());
        EXPECT_EQ(filled.mNewCandidates.size(), row.gained) << row.factor;
        EXPECT_EQ(filled.mForHire.size(), 4 + row.gained);
        EXPECT_TRUE(filled.mDepartedIDs.empty());
        EXPECT_EQ(filled.mLastPermuteSeed, 10u);

        const RandomState before = team;
        const std::vector<StaffMemberForHireRef> held = filled.mForHire;
        const float factor = filled.mReplenishmentFactor;
        filled.replenish(team, 10, system());
        EXPECT_EQ(team.mCounter, before.mCounter);
        EXPECT_EQ(filled.mForHire, held);
        EXPECT_EQ(filled.mReplenishmentFactor, factor);
    }
}

TEST_F(StaffPoolTest, AtLevelOneNothingIsGeneratedButTheSeedAdvances)
{
    pool.mLevel = 1;
    pool.mUnlockedModifiers = 36;
    pool.replenish(team, 3, system());
    EXPECT_TRUE(pool.mForHire.empty());
    EXPECT_EQ(pool.mLastPermuteSeed, 3u);
}

TEST_F(StaffPoolTest, CandidatesWhoWaitedLongLeaveAndAreReplacedWhileRecentOnesStay)
{
    pool.mLevel = 2;
    pool.mUnlockedModifiers = 0;
    pool.mReplenishmentFactor = 0.0f;
    // After 3 seeds a candidate always stays; after 60 he stays with probability 1.5^-57.
    pool.mForHire = {candidate(7, 57), candidate(8, 0), candidate(9, 58)};
    pool.replenish(team, 60, system());
    EXPECT_EQ(pool.mDepartedIDs, std::vector<int32_t>{8});
    ASSERT_EQ(pool.mNewCandidates.size(), 1u);
    std::vector<int32_t> ids;
    for (const StaffMemberForHireRef& held : pool.mForHire)
        ids.push_back(held->mID);
    // The replacement takes the next provisional ID.
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 9, 10}));
    EXPECT_TRUE(pool.mNewCandidates[0]->mIsNew);
    EXPECT_EQ(pool.mNewCandidates[0]->mSeed, 60u);
}

TEST_F(StaffPoolTest, TheAttractionRateRecoversAThirdOfItsGapPlusALittle)
{
    pool.mLevel = 1;
    pool.mReplenishmentFactor = 0.2f;
    const float draw = Vornak::counterFloat01(team.mCounter + 1);
    pool.replenish(team, 1, system());
    EXPECT_FLOAT_EQ(pool.mReplenishmentFactor, 0.2f + 0.8f * 0.33f + draw * 0.05f);
    EXPECT_GE(pool.mReplenishmentFactor, 0.464f);
    EXPECT_LE(pool.mReplenishmentFactor, 0.514f);
}

TEST_F(StaffPoolTest, CandidatesTakeThreeRanksOfOneUnlockedCategoryNeverItsBestAndAContractOfAtLeastThree)
{
    EXPECT_EQ(pool.candidateCategories(system()), std::vector<int32_t>{});
    pool.mLevel = 5;
    EXPECT_EQ(pool.candidateCategories(system()), (std::vector<int32_t>{1, 1}));
    pool.mLevel = 99;
    const std::vector<int32_t> all = pool.candidateCategories(system());
    EXPECT_EQ(all, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4}));
    for (uint32_t i = 0; i < 200; ++i)
        pool.generateCandidate(team, all, 4, system());
    std::set<int32_t> categories;
    for (const StaffMemberForHireRef& made : pool.mNewCandidates) {
        const int32_t category = made->getCategoryID();
        categories.insert(category);
        const auto& ranks = system().ranksOfCategory(category);
        for (const ModifierRank* rank : made->mRanks) {
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(rank->mCategoryID, category);
            // With every rank unlocked the draws stop one short of the best.
            EXPECT_NE(rank, ranks.back());
        }
        // 65 x the sum, give or take 45 %.
        const float base = 65.0f * made->getEffectSum();
        EXPECT_GE(made->mContractLength, std::max(3u, uint32_t(base * 0.55f) - 1));
        EXPECT_LE(made->mContractLength, std::max(3u, uint32_t(base * 1.45f) + 1));
        EXPECT_EQ(made->mSeed, 4u);
    }
    EXPECT_EQ(categories, (std::set<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(pool.mNewCandidates.back()->mID, 200);
}

TEST_F(StaffPoolTest, ACategoryOfTwoUnlockedRanksGivesItsFirstRankThriceAndANegativeSumAContractOfThree)
{
    // Trainers of one modifier whose two ranks are both unlocked, the first of negative effect.
    exec("delete from modifiers_ranks where modifierID > 4; update modifiers_ranks set levelRequired = 1, "
         "effectPower = -0.5 where modifierID = 4 and rank = 1; delete from modifiers_ranks where modifierID = 4 "
         "and rank = 3; delete from modifiers_ranks where modifierID < 4;");
    Testing::loadModifierSystem(connection);
    ASSERT_EQ(system().ranksOfCategory(2).size(), 2u);
    pool.mLevel = 99;
    const int32_t trainers[] = {2};
    for (uint32_t i = 0; i < 20; ++i)
        pool.generateCandidate(team, trainers, 1, system());
    for (const StaffMemberForHireRef& made : pool.mNewCandidates) {
        for (const ModifierRank* rank : made->mRanks)
            EXPECT_EQ(rank, system().ranksOfCategory(2).front());
        EXPECT_LT(made->getEffectSum(), 0.0f);
        EXPECT_EQ(made->mContractLength, 3u);
    }
}

TEST_F(StaffPoolTest, HiringTakesTheCandidateOutOfThePoolAndOnlyAWrittenOneIsMarkedToDelete)
{
    pool.mForHire = {candidate(3, 1), candidate(4, 1)};
    StaffMemberForHireRef fresh = candidate(5, 1);
    fresh->mIsNew = true;
    pool.mNewCandidates = {fresh};
    pool.mForHire.push_back(fresh);

    const StaffMemberHiredRef written = pool.hire(pool.mForHire[0], 12);
    EXPECT_EQ(written->mID, 3);
    EXPECT_TRUE(written->mIsNew);
    EXPECT_EQ(written->mHiredAtSeed, 12u);
    EXPECT_EQ(written->mContractLength, 5u);
    const StaffMemberHiredRef unwritten = pool.hire(fresh, 12);
    EXPECT_EQ(unwritten->mFirstName, "First5");
    // The provisional ID of a candidate never written must not reach the pool's delete.
    EXPECT_EQ(pool.mDepartedIDs, std::vector<int32_t>{3});
    EXPECT_TRUE(pool.mNewCandidates.empty());
    ASSERT_EQ(pool.mForHire.size(), 1u);
    EXPECT_EQ(pool.mForHire[0]->mID, 4);
}

// A staff with ten candidates and one trainer on contract 20 from seed 10.
class StaffFiringTest : public StaffPoolTest {
protected:
    void SetUp() override
    {
        StaffPoolTest::SetUp();
        StaffMemberHiredRef trainer = memberOf<StaffMemberHired>(70, system().findRank(10), 20);
        trainer->mHiredAtSeed = 10;
        staff.addHired(trainer);
        for (int32_t id = 1; id <= 10; ++id)
            staff.getPool().mForHire.push_back(candidate(id, 9));
        staff.getPool().mReplenishmentFactor = 0.8f;
    }

    StaffSystem staff;
    Lineup lineup;
};

TEST(StaffDismissal, TheShareThatStaysWeighsTheContractLeftAndItsLength)
{
    EXPECT_FLOAT_EQ(dismissalKeepShare(20, 10, 15, 0.0f), 0.625f);
    EXPECT_FLOAT_EQ(dismissalKeepShare(20, 10, 15, 1.0f), 0.64375f);
    EXPECT_FLOAT_EQ(dismissalKeepShare(64, 0, 0, 0.0f), 0.5f);
}

TEST_F(StaffFiringTest, FiringBeforeTheContractIsUpSendsDistinctCandidatesAwayAndLowersTheRate)
{
    Vornak::resetGlobalRandomState(500);
    const float keep = dismissalKeepShare(20, 10, 15, Vornak::counterFloat01(501));
    bool penalty = false;
    const std::vector<StaffMemberForHireRef> walking = staff.fire(70, lineup, 15, penalty);
    EXPECT_TRUE(penalty);
    EXPECT_EQ(walking.size(), 10u - uint32_t(10.0f * keep));
    EXPECT_EQ(walking.size(), 4u);
    std::set<int32_t> ids;
    for (const StaffMemberForHireRef& candidate : walking)
        ids.insert(candidate->mID);
    EXPECT_EQ(ids.size(), walking.size());
    // They are shown as gone, then taken out, so that no later step can hire them.
    EXPECT_EQ(staff.getPool().mForHire.size(), 10u);
    for (const StaffMemberForHireRef& candidate : walking)
        staff.getPool().leave(candidate);
    EXPECT_EQ(staff.getPool().mForHire.size(), 6u);
    EXPECT_EQ(std::set<int32_t>(staff.getPool().mDepartedIDs.begin(), staff.getPool().mDepartedIDs.end()), ids);
    for (const StaffMemberForHireRef& candidate : walking)
        EXPECT_EQ(staff.getPool().findCandidate(candidate->mID), nullptr);
    EXPECT_FLOAT_EQ(staff.getPool().mReplenishmentFactor, 0.8f * keep);
    EXPECT_TRUE(staff.getHired().empty());
    EXPECT_EQ(staff.getFiredIDs(), std::vector<int32_t>{70});
}

TEST_F(StaffFiringTest, FiringOnceTheContractIsUpCostsNothingAndAnUnwrittenMemberLeavesNoDelete)
{
    Vornak::resetGlobalRandomState(500);
    staff.findHired(70)->mIsNew = true;
    bool penalty = true;
    EXPECT_TRUE(staff.fire(70, lineup, 30, penalty).empty());
    EXPECT_FALSE(penalty);
    EXPECT_EQ(Vornak::getGlobalRandomState().mCounter, 500u);
    EXPECT_FLOAT_EQ(staff.getPool().mReplenishmentFactor, 0.8f);
    EXPECT_TRUE(staff.getFiredIDs().empty());
    EXPECT_TRUE(staff.fire(70, lineup, 30, penalty).empty());
}

TEST(StaffAssignment, AModifierGoesOnASlotAndComesOffItAgain)
{
    RankShelf shelf;
    StaffMemberHiredRef coach = memberOf<StaffMemberHired>(4, shelf.add(3, 0.1f));
    coach->mRanks[2] = shelf.add(3, 0.2f);
    ModifierSlot slot;
    slot.mModifiersCategoryID = 3;
    slot.mSlotJoinID = 77;
    coach->assignModifier(2, slot);
    EXPECT_EQ(slot.mEffect.mRank, coach->mRanks[2]);
    EXPECT_EQ(slot.mEffect.mStaffID, 4);
    EXPECT_TRUE(coach->isModifierAssigned(2));
    EXPECT_FALSE(coach->isModifierAssigned(0));
    EXPECT_EQ(coach->unassignSlot(slot), 2u);
    EXPECT_EQ(slot.mEffect.mRank, nullptr);
    EXPECT_EQ(slot.mEffect.mStaffID, 0);
    EXPECT_FALSE(coach->isModifierAssigned(2));
}

TEST(StaffTexts, TheHireStepRefusesWithoutContractsAndElseAsksWithTheContractsLeft)
{
    RankShelf shelf;
    const StaffMemberForHireRef trainer = memberOf<StaffMemberForHire>(1, shelf.add(2, 0.1f));
    EXPECT_EQ(confirmHire(nullptr, 10, 0).mKind, HireConfirmation::Kind::None);
    const HireConfirmation full = confirmHire(trainer.get(), 10, 9);
    EXPECT_EQ(full.mKind, HireConfirmation::Kind::NoContracts);
    EXPECT_EQ(full.mText, "No staff contracts remaining! You will unlock additional staff contracts as you play "
                          "season mode and level up.");
    const HireConfirmation question = confirmHire(trainer.get(), 10, 8);
    EXPECT_EQ(question.mKind, HireConfirmation::Kind::Question);
    EXPECT_EQ(question.mText, "Hire Trainer, First1 Last1? You have 1 [image-size='w:35 h:35']"
                              "[image='ModifiersCommon/Contract'] contracts remaining.");
    EXPECT_EQ(confirmHire(trainer.get(), 1, 0).mKind, HireConfirmation::Kind::NoContracts);
    // A name from the save is shown as it stands, never read as markup.
    trainer->mFirstName = "[image='x']";
    EXPECT_EQ(confirmHire(trainer.get(), 10, 8).mText.substr(0, 30), "Hire Trainer, \\[image='x'] Las");

    StaffSystem staff;
    staff.getPool().mForHire.push_back(trainer);
    hireCandidate(staff, *trainer, 6);
    ASSERT_EQ(staff.getHired().size(), 1u);
    EXPECT_EQ(staff.getHired()[0]->mHiredAtSeed, 6u);
    EXPECT_TRUE(staff.getPool().mForHire.empty());
}

TEST(StaffTexts, TheAttractionRateIsWordedByBandsOfTwenty)
{
    const struct {
        float factor;
        const char* now;
        const char* changed;
    } rows[] = {
        {0.0f, "Many potential staff members apply at the local supermarket before your team... (attraction rate: 0%)",
         "Many potential staff members now apply at the local supermarket before your team... (attraction rate: 0%)"},
        {0.25f, "Potential staff members usually only apply on a dare. (attraction rate: 25%)",
         "Potential staff members now usually only apply on a dare. (attraction rate: 25%)"},
        {0.5f, "Potential staff members are applying only when all the other teams are full. (attraction rate: 50%)",
         "Potential staff members are now applying, but only if all the other teams tend to be full. (attraction "
         "rate: 50%)"},
        {0.799f,
         "Potential staff members tend to apply to your team as a second or third choice! (attraction rate: 79%)",
         "Potential staff members now tend to apply to your team as a second or third choice! (attraction rate: "
         "79%)"},
        {0.8f, "Your team regularly receives enthusiastic applicants! (attraction rate: 80%)",
         "Your team now regularly receives enthusiastic applicants! (attraction rate: 80%)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(attractionRateText(attractionRatePercent(row.factor)), row.now);
        EXPECT_EQ(attractionRateChangedText(attractionRatePercent(row.factor)), row.changed);
    }
}

// Qualities from sums of binary fractions, so that 100 x the sum truncates where it should.
class StaffNewsTest : public ::testing::Test {
protected:
    StaffMemberHiredRef hire(int32_t id, int32_t category, float sum, uint32_t hiredAt, uint32_t length)
    {
        StaffMemberHiredRef member = memberOf<StaffMemberHired>(id, shelf.add(category, sum), length);
        member->mHiredAtSeed = hiredAt;
        staff.addHired(member);
        return member;
    }
    StaffMemberForHireRef offer(int32_t id, int32_t category, float sum, uint32_t seed)
    {
        StaffMemberForHireRef candidate = memberOf<StaffMemberForHire>(id, shelf.add(category, sum));
        candidate->mSeed = seed;
        staff.getPool().mForHire.push_back(candidate);
        return candidate;
    }

    RankShelf shelf;
    StaffSystem staff;
};

TEST_F(StaffNewsTest, LevelOneHasItsOneLineWhateverTheStaff)
{
    hire(1, 2, 0.1015625f, 0, 1);
    offer(2, 2, 0.5f, 8);
    const StaffNews news = staffNews(staff, 1, 8);
    EXPECT_EQ(news.mLines,
              std::vector<std::string>{"Play season games to level up and gain the ability to hire staff!"});
    EXPECT_FALSE(news.mTouchesHop);
}

TEST_F(StaffNewsTest, AnExpiredMemberIsWorthReplacingOnlyByACandidateMoreThanThreeBetter)
{
    staff.getPool().mReplenishmentFactor = 0.5f;
    hire(1, 2, 0.1015625f, 0, 4);  // trainer of quality 10, contract up at seed 8
    hire(2, 1, 0.1015625f, 6, 4);  // gear broker still on contract
    offer(3, 2, 0.140625f, 5);  // quality 14
    offer(4, 1, 0.5f, 5);  // better, but its member is on contract
    const std::vector<std::string> expected = {
        "You have a Trainer who could be dismissed and replaced with a better Trainer!",
        "Potential staff members are now applying, but only if all the other teams tend to be full. (attraction "
        "rate: 50%)",
        "You can hire up to 2 [image-size='w:28 h:28'][image='ModifiersCommon/Contract'] more new staff members!",
        "There is a staff member whose contract is up. You can dismiss him or her with no penalty!",
    };
    EXPECT_EQ(staffNews(staff, 4, 8).mLines, expected);

    staff.getPool().mForHire[0]->mRanks[0] = shelf.add(2, 0.1328125f); // quality 13
    const StaffNews news = staffNews(staff, 4, 8);
    EXPECT_EQ(std::count(news.mLines.begin(), news.mLines.end(), expected[0]), 0);
}

TEST_F(StaffNewsTest, OneFreeContractAndOneCandidateMakeTheOneMoreLineAndTheButtonHop)
{
    for (int32_t id = 1; id <= 5; ++id)
        hire(id, 1, 0.25f, 0, 40);
    offer(9, 3, 0.25f, 1);
    const StaffNews news = staffNews(staff, 7, 4);
    EXPECT_EQ(news.mContractsAvailable, 2u);
    EXPECT_TRUE(news.mTouchesHop);
    EXPECT_EQ(std::count(news.mLines.begin(), news.mLines.end(), "You can hire one more staff member!"), 1);
}

TEST_F(StaffNewsTest, NewCandidatesAreListedBestFirstWithTheirIcons)
{
    for (int32_t id = 1; id <= 9; ++id)
        hire(id, 4, 0.25f, 0, 2);
    offer(1, 4, 0.25f, 6);
    offer(2, 4, 0.5f, 6);
    offer(3, 4, 0.1328125f, 5);
    offer(4, 4, 0.375f, 6);
    const StaffNews news = staffNews(staff, 10, 6);
    EXPECT_EQ(news.mContractsAvailable, 0u);
    const std::vector<std::string> tail(news.mLines.end() - 5, news.mLines.end());
    const std::string icon = "[image-size='w:28 h:28'][image='set:Modifiers_Micro_Bronze image:icon";
    const std::string none = " [image-size='w:28 h:28'][image=''] [image-size='w:28 h:28'][image='']";
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "There are 9 staff members whose contracts are up. You can dismiss them with no penalty!",
                        "3 new staff members are available for hire:",
                        "First2 Last2, quality: 50, " + icon + "11']" + none,
                        "First4 Last4, quality: 37, " + icon + "13']" + none,
                        "First1 Last1, quality: 25, " + icon + "10']" + none,
                    }));
}

} // namespace
