/*
 * Pins the animation catalogue's tables to expected values written out by hand: list sizes, single
 * rows, runs of numbered clips, user ids, lengths and events. The checks read the data through
 * allCatalogues, either directly or through two small helpers that gather a node's clips across
 * every catalogue. Because the clips come back in listing order, many checks cover order as well
 * as content. Uniqueness is tested by counting, as a plain set would hide repeats. A deliberate
 * change to the tables therefore needs the matching literal here changed too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/characters/PlayerAnimationCatalogue.h"

using namespace Vornak::dov;

namespace {

// Collects the clips of one parent from every catalogue, in catalogue order and then in listing
// order. The results point at the catalogues' own rows, not at copies. An unknown parent gives an
// empty list.
std::vector<const CatalogueClip*> clipsOf(std::int32_t parentId)
{
    std::vector<const CatalogueClip*> clips;
    for (const ClipCatalogue* catalogue : allCatalogues())
        for (const CatalogueClip& clip : catalogue->clips)
            if (clip.parentId == parentId)
                clips.push_back(&clip);
    return clips;
}

// Answers the first match in listing order, or null when the slot is empty. For the ids the bench
// groups share, that is the first group's clip, so those are tested through clipsOf instead.
const CatalogueClip* clipAt(std::int32_t parentId, std::int32_t index)
{
    for (const CatalogueClip* clip : clipsOf(parentId))
        if (clip->index == index)
            return clip;
    return nullptr;
}

// Both ends are included: 3289 to 3308 adds 20 ids.
void insertRange(std::set<std::int32_t>& ids, std::int32_t first, std::int32_t last)
{
    for (std::int32_t id = first; id <= last; ++id)
        ids.insert(id);
}

} // namespace

// Nodes whose children are all clips: the listing's child count, and the indices run 0..count-1.
TEST(PlayerAnimationCatalogue, ClipOnlyNodesHoldTheirWholeListInOrder)
{
    // Each pair is a node's id and the number of clips it must hold.
    const std::pair<std::int32_t, std::size_t> cases[] = {
        {2001, 4},  {2002, 4},  {2003, 4},  {2004, 4},  {4002, 5},  {4006, 5},  {4010, 5},  {4014, 5},
        {4015, 2},  {4140, 8},  {4019, 2},  {4039, 7},  {4042, 3},  {4124, 3},  {4125, 5},  {4135, 5},
        {4037, 5},  {4045, 3},  {4069, 5},  {4070, 5},  {4081, 3},  {4084, 11}, {4085, 3},  {4086, 4},
        {4087, 4},  {4089, 6},  {4092, 6},  {4093, 8},  {4094, 8},  {4095, 6},  {4083, 20}, {4106, 12},
        {4020, 16}, {4021, 4},  {4022, 48}, {4023, 3},  {4025, 2},  {4026, 2},  {4028, 2},  {4030, 3},
        {4033, 5},  {4034, 3},  {4049, 3},  {4052, 5},  {4054, 3},  {4117, 7},  {4118, 6},  {4120, 11},
        {4121, 5},  {4122, 23}, {4123, 33}, {6001, 21}, {6003, 4},  {6007, 3},  {6011, 4},
    };
    for (const auto& [parentId, count] : cases) {
        std::vector<const CatalogueClip*> clips = clipsOf(parentId);
        // The size is asserted first, so that a list with a clip too many or too few is reported
        // once and not as a row of shifted indices.
        ASSERT_EQ(clips.size(), count) << parentId;
        for (std::size_t i = 0; i < clips.size(); ++i)
            EXPECT_EQ(clips[i]->index, static_cast<std::int32_t>(i)) << parentId;
    }
}

TEST(PlayerAnimationCatalogue, ExactRows)
{
    struct Row {
        std::int32_t parentId;
        std::int32_t index;
        std::int32_t userId;
        const char* name;
        bool looping;
    };
    // A user id of -1 marks a clip that is not addressed by id. Looping belongs to the slot and
    // not to the clip: PreGame_LegKicks loops under 4121 and plays once under 4140.
    const Row rows[] = {
        {2007, 1, 1019, "Tags_EnterTending", false},
        {4018, 0, 3002, "Fielding_Idle", true},
        {4072, 1, 3264, "CatchDive_GetUp", false},
        {4035, 0, 4032, "PitchSet", false},
        {4022, 35, -1, "Pitch3_Tired", false},
        {4096, 10, -1, "BatterStrikeOut_TakeDisagreeUmp", false},
        {4089, 5, 3339, "Batting_Swing_VeryLate", false},
        {4058, 5, 3167, "Catching_Ready_Idle", true},
        {4106, 10, 3429, "Runner_SecLeadSneaky", false},
        {4121, 2, -1, "PreGame_LegKicks", true},
        {4140, 6, -1, "PreGame_LegKicks", false},
        {4141, 2, -1, "Idle_Ready", true},
        {6001, 20, 5022, "Umpire_FoulBall", false},
        {6010, 0, 5061, "UmpireIdles_Stretch", true},
    };
    for (const Row& row : rows) {
        const CatalogueClip* clip = clipAt(row.parentId, row.index);
        ASSERT_NE(clip, nullptr) << row.name;
        EXPECT_EQ(clip->userId, row.userId) << row.name;
        EXPECT_EQ(clip->name, row.name);
        EXPECT_EQ(clip->looping, row.looping) << row.name;
    }
}

// The five bench groups each have their own clips under the shared ids 4107 and 4108, in group order.
TEST(PlayerAnimationCatalogue, BenchGroupsKeepTheirOwnClips)
{
    // The lists run across the groups, so a group's place follows from its clip count. With one
    // idle each, the third idle is the third group's; with two cheers each, the fifth group's
    // start at 4 * 2 = 8.
    std::vector<std::string> idles, cheers;
    for (const CatalogueClip* clip : clipsOf(4107))
        idles.emplace_back(clip->name);
    for (const CatalogueClip* clip : clipsOf(4108))
        cheers.emplace_back(clip->name);
    EXPECT_EQ(idles, (std::vector<std::string>{"Bench_Railing1Idle1", "Bench_Railing2Idle1", "Bench_Seated1Idle1",
                                                "Bench_Seated2Idle1", "Bench_Seated3Idle1"}));
    ASSERT_EQ(cheers.size(), 10u);
    EXPECT_EQ(cheers[8], "Bench_Seated3FistPump1");
    EXPECT_EQ(cheers[9], "Bench_Seated3Clap1");
}

TEST(PlayerAnimationCatalogue, RunsNameTheirClipsWithTwoDigitsAndCarryTheirPoseMesh)
{
    const CatalogueClipRun* cards = findCatalogueRun(2011);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->count, 27);
    // The number is padded to two digits, so 9 becomes 09 and 10 stays as it is. Without the
    // padding the names would not match those of the first nine clips.
    EXPECT_EQ(runClipName(*cards, 9), "TradingCards_Pose_09");
    EXPECT_EQ(runClipName(*cards, 10), "TradingCards_Pose_10");
    EXPECT_TRUE(cards->poseMesh.empty());

    const CatalogueClipRun* look = findCatalogueRun(2010);
    ASSERT_NE(look, nullptr);
    // No underscore comes before this number, unlike in the trading cards. The separator is part
    // of the run's own name and is not added by runClipName.
    EXPECT_EQ(runClipName(*look, 31), "TorsoAndHead31");

    const struct {
        std::int32_t nodeId;
        std::int32_t count;
        const char* last;
        const char* mesh;
    } ikNodes[] = {
        {4056, 17, "Catching_Catch_IK_17",
         "harvo/media/characters/export/Bodies/animation/Catching/IKMesh_Catching_Catch.dae#IKMesh_Catching_Catch"},
        {4063, 10, "CatchLineDrive_CatchUp_IK_10",
         "harvo/media/characters/export/Bodies/animation/CatchLineDrive/"
         "IKMesh_CatchLineDrive_CatchUp.dae#IKMesh_CatchLineDrive_CatchUp"},
        {4064, 4, "CatchLineDrive_CatchLeft_IK_04",
         "harvo/media/characters/export/Bodies/animation/CatchLineDrive/"
         "IKMesh_CatchLineDrive_CatchLeft.dae#IKMesh_CatchLineDrive_CatchLeft"},
        {4127, 24, "CatchRunning_Catch_IK_24",
         "harvo/media/characters/export/Bodies/animation/CatchRunning/IKMesh_CatchRunning.dae#IKMesh_CatchRunning"},
        {4101, 9, "Bunting_Miss_IK_09",
         "harvo/media/characters/export/Bodies/animation/Bunting/IKMesh_Bunting_Bunt.dae#IKMesh_Bunting_Bunt"},
    };
    for (const auto& ik : ikNodes) {
        const CatalogueClipRun* run = findCatalogueRun(ik.nodeId);
        ASSERT_NE(run, nullptr) << ik.nodeId;
        EXPECT_EQ(run->count, ik.count) << ik.nodeId;
        // The last clip's number equals the count, 17 for node 4056, so clip numbers in a run are
        // not zero-based as the slot indices are.
        EXPECT_EQ(runClipName(*run, run->count), ik.last);
        EXPECT_EQ(run->poseMesh, ik.mesh);
    }
}

// Every id the states and the tree's cache address is present exactly once, and no other id is.
TEST(PlayerAnimationCatalogue, UserIdsAreExactlyTheAddressedOnesAndUnique)
{
    // The separate ids and the ranges below must not overlap, or the size check would no longer
    // match. The 22 ids here and the 107 in the ranges make 129. Gaps count too: 3372 lies between
    // two ranges, and a clip that carried it would fail.
    std::set<std::int32_t> expected = {1019, 3002, 3003, 3036, 3037, 3112, 3113, 3154, 3155, 3156, 3167, 3190,
                                       3193, 3194, 3195, 3196, 3264, 3332, 3333, 3349, 3379, 4032};
    insertRange(expected, 3289, 3308);
    insertRange(expected, 3334, 3339);
    insertRange(expected, 3350, 3371);
    insertRange(expected, 3373, 3378);
    insertRange(expected, 3419, 3430);
    insertRange(expected, 3536, 3538);
    insertRange(expected, 5002, 5022);
    insertRange(expected, 5050, 5066);

    // A multiset keeps repeats. An id used by two clips gives the same set as before, so the first
    // comparison passes, but the size becomes 130 against 129 and the second fails.
    std::multiset<std::int32_t> found;
    for (const ClipCatalogue* catalogue : allCatalogues())
        for (const CatalogueClip& clip : catalogue->clips)
            if (clip.userId != -1)
                found.insert(clip.userId);
    EXPECT_EQ(std::set<std::int32_t>(found.begin(), found.end()), expected);
    EXPECT_EQ(found.size(), expected.size());
    for (std::int32_t id : expected)
        EXPECT_NE(findCatalogueClip(id), nullptr) << id;
    // Many clips share -1, so looking it up has to answer null and not the first clip without an
    // id.
    EXPECT_EQ(findCatalogueClip(-1), nullptr);

    const std::int32_t runNodes[] = {2010, 2011, 4056, 4059, 4061, 4063, 4064, 4065, 4073, 4075, 4077,
                                     4079, 4090, 4097, 4099, 4101, 4103, 4127, 4129, 4131, 4133};
    // Comparing multisets checks both things at once: a node with two runs, a run too many and a
    // run too few each make the two sides differ.
    std::multiset<std::int32_t> foundRuns;
    for (const ClipCatalogue* catalogue : allCatalogues())
        for (const CatalogueClipRun& run : catalogue->runs)
            foundRuns.insert(run.nodeId);
    EXPECT_EQ(foundRuns, std::multiset<std::int32_t>(std::begin(runNodes), std::end(runNodes)));
}

// A slot of a node holds one clip; only the bench groups' shared ids repeat a slot.
TEST(PlayerAnimationCatalogue, NoSlotIsFilledTwice)
{
    // Counts the clips in each pair of parent and index. A new key starts at 0, so the first clip
    // makes it 1.
    std::map<std::pair<std::int32_t, std::int32_t>, int> slots;
    for (const ClipCatalogue* catalogue : allCatalogues())
        for (const CatalogueClip& clip : catalogue->clips)
            ++slots[{clip.parentId, clip.index}];
    for (const auto& [slot, uses] : slots) {
        const bool bench = slot.first == 4107 || slot.first == 4108;
        // Each of the five bench groups fills the same slots once, so every slot under 4107 and
        // 4108 is used five times. Under 4108 the ten cheers are two slots times five groups.
        EXPECT_EQ(uses, bench ? 5 : 1) << slot.first << " " << slot.second;
    }
}

// A clip that appears in two nodes is the same asset, and every named clip is listed once per node.
TEST(PlayerAnimationCatalogue, SharedClipsAreExactlyTheOnesTwoNodesPlay)
{
    // Counted by name over all the catalogues. PreGame_LegKicks, for example, sits in slot 2 of
    // 4121 and slot 6 of 4140 and comes to 2.
    std::map<std::string, int> uses;
    for (const ClipCatalogue* catalogue : allCatalogues())
        for (const CatalogueClip& clip : catalogue->clips)
            ++uses[std::string(clip.name)];
    std::set<std::string> shared;
    for (const auto& [name, count] : uses) {
        EXPECT_LE(count, 2) << name;
        if (count > 1)
            shared.insert(name);
    }
    // The exact set works in both directions: a clip newly shared by two nodes fails, and so does
    // one of these ten that loses its second place.
    EXPECT_EQ(shared, (std::set<std::string>{"Idle_Ready", "Fielding3_Relaxed", "Fielding3_Relaxed_Breathe",
                                             "Fielding3_Relaxed_Scratch", "Fielding3_Relaxed_Stretch",
                                             "Fielding3_Relaxed_LookAround1", "Fielding3_Relaxed_LookAround2",
                                             "PreGame_BackStretch", "PreGame_LegKicks", "PreGame_NeckCrack"}));
}

TEST(PlayerAnimationCatalogue, FixedLengthsOfTheCyclesAndCatches)
{
    EXPECT_FLOAT_EQ(clipAt(2002, 0)->length_s, 1.0f);
    EXPECT_FLOAT_EQ(clipAt(2003, 3)->length_s, 25.0f / 30.0f);
    EXPECT_FLOAT_EQ(clipAt(2004, 1)->length_s, 0.5f);
    // Stands for a clip whose length the catalogue does not set, as opposed to the lengths pinned
    // above.
    EXPECT_FLOAT_EQ(clipAt(2001, 0)->length_s, kNoFixedLength);

    // A catch's IK poses share the length of the clip they play beside: the pose node refuses poses of
    // different lengths, and the catch move measures its progress against that length.
    const struct {
        std::int32_t mixClipParent;
        std::int32_t ikNode;
        float length_s;
    } catches[] = {{4060, 4059, 0.6666f}, {4062, 4061, 1.0f},    {4128, 4127, 0.6666f}, {4130, 4129, 0.6666f},
                   {4132, 4131, 0.6666f}, {4134, 4133, 0.6666f}, {4074, 4073, 1.5f},    {4076, 4075, 1.5f},
                   {4078, 4077, 1.833f},  {4080, 4079, 1.833f}};
    for (const auto& c : catches) {
        // Both sides are compared with the number and not with each other, so changing the clip
        // and the run together to a wrong length still fails.
        EXPECT_FLOAT_EQ(clipAt(c.mixClipParent, 0)->length_s, c.length_s) << c.mixClipParent;
        EXPECT_FLOAT_EQ(findCatalogueRun(c.ikNode)->length_s, c.length_s) << c.ikNode;
    }
    EXPECT_FLOAT_EQ(findCatalogueRun(4063)->length_s, 1.6666f);
    EXPECT_FLOAT_EQ(findCatalogueRun(4065)->length_s, 2.0f);
    for (const CatalogueClip* clip : clipsOf(4070))
        EXPECT_FLOAT_EQ(clip->length_s, 2.0f) << clip->name;
}

TEST(PlayerAnimationCatalogue, EventsBelongToListedClips)
{
    // Gathered over all the catalogues first, so an event may name a clip that another catalogue
    // lists.
    std::set<std::string_view> names;
    for (const ClipCatalogue* catalogue : allCatalogues())
        for (const CatalogueClip& clip : catalogue->clips)
            names.insert(clip.name);
    std::map<std::string, std::vector<std::pair<std::uint32_t, float>>> events;
    for (const ClipCatalogue* catalogue : allCatalogues())
        for (const CatalogueEvent& event : catalogue->events) {
            EXPECT_TRUE(names.count(event.clip)) << event.clip;
            // The mask keeps bits 16 to 30 and ignores the low 16 bits and the top one. 0x400e2
            // becomes 0x40000 and 0x2010e becomes 0x20000, so both pass; a tag of 0x30001 would
            // not.
            EXPECT_TRUE((event.tag & 0x7fff0000u) == 0x20000u || (event.tag & 0x7fff0000u) == 0x40000u)
                << event.clip;
            // Events are appended in listing order, which is what gives positions such as
            // lowFive[9] below their meaning.
            events[std::string(event.clip)].push_back({event.tag, event.time_s});
        }
    EXPECT_EQ(events["Idle1_Sneeze"], (std::vector<std::pair<std::uint32_t, float>>{{0x400e2u, 2.9f}}));
    EXPECT_EQ(events["HomeRun_RBI1HighFive"].size(), 10u);
    // The reference stays valid although later lookups may add entries, because inserting into a
    // std::map does not move the elements it already holds.
    const auto& lowFive = events["HomeRun_RBI2LowFive"];
    ASSERT_EQ(lowFive.size(), 14u);
    EXPECT_EQ(lowFive[9], (std::pair<std::uint32_t, float>{0x2010eu, 3.6f}));
    EXPECT_EQ(lowFive[13], (std::pair<std::uint32_t, float>{0x2010fu, 5.45f}));
    EXPECT_EQ(events["EnterBattersBox_JumpIn"].size(), 3u);
    // Looking up a name that has no events adds an empty list, so a size of 0 means that no
    // catalogue lists an event for this clip.
    EXPECT_EQ(events["Umpire_StrikeCall"].size(), 0u);
}
