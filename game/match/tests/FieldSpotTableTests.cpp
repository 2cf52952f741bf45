/*
 * Checks the table of standing places around the field: what a stadium load puts in each slot, and
 * how the two sides claim and release slots. A load replaces the spots and drops the claims, while
 * a refused stadium number leaves both alone. Claims pick their slot by drawing from the global
 * random counter, so tests that claim reset the counter first to be repeatable. Slot 0 is the
 * empty spot, which is also the answer for a slot out of range and for a claim that fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/match/field/FieldSpotTable.h"

namespace Vornak::dov {
namespace {

// Wide enough for the rounding in sines and cosines of the facing angles, yet far below the
// centimetre steps of the tabled positions.
constexpr float kTolerance = 1e-5f;

// The facing's z is compared exactly, because facings lie flat in the ground plane and no rounding
// is expected there.
void expectSpot(const FieldSpot& spot, int32_t slot, const float (&position)[3], const float (&facing)[2],
                const std::string& where)
{
    EXPECT_EQ(spot.mSlot, slot) << where;
    EXPECT_NEAR(spot.mPosition.getX(), position[0], kTolerance) << where;
    EXPECT_NEAR(spot.mPosition.getY(), position[1], kTolerance) << where;
    EXPECT_NEAR(spot.mPosition.getZ(), position[2], kTolerance) << where;
    EXPECT_NEAR(spot.mFacing.getX(), facing[0], kTolerance) << where;
    EXPECT_NEAR(spot.mFacing.getY(), facing[1], kTolerance) << where;
    EXPECT_EQ(spot.mFacing.getZ(), 0.0f) << where;
}

// Uses exact equality rather than kTolerance, so that even the smallest difference between two
// stadiums counts.
bool sameSpot(const FieldSpot& a, const FieldSpot& b)
{
    return a.mSlot == b.mSlot && a.mPosition.getX() == b.mPosition.getX() &&
           a.mPosition.getY() == b.mPosition.getY() && a.mPosition.getZ() == b.mPosition.getZ() &&
           a.mFacing.getX() == b.mFacing.getX() && a.mFacing.getY() == b.mFacing.getY();
}

// Returns the slots in the order they were claimed, with 0 for each claim that failed.
std::vector<int32_t> claimAll(FieldSpotTable& table, uint32_t side, FieldSpotKind kind, uint32_t claims)
{
    std::vector<int32_t> slots;
    for (uint32_t i = 0; i < claims; ++i) {
        // Starts at -1 so that a failed claim has to write 0 itself: if it left the value alone,
        // the check below would see false against a nonzero slot.
        int32_t slot = -1;
        const bool claimed = table.claimSpot(side, kind, slot);
        EXPECT_EQ(claimed, slot != 0);
        slots.push_back(slot);
    }
    return slots;
}

TEST(FieldSpotTableTests, SpotsOfTheStadiumTablesAndTheirFacings)
{
    // The cosine of 45 degrees. Facings are unit vectors (cos yaw, sin yaw), so slot 10's pair
    // (0.707, -0.707) is a yaw of -45 degrees, and slot 11 at the same point faces exactly the
    // other way.
    const float kDiagonal = 0.70710678f;
    const struct {
        uint32_t stadium;
        int32_t slot;
        float position[3];
        float facing[2];
    } cases[] = {
        {1, 10, {0.35f, 0.35f, 0.0f}, {kDiagonal, -kDiagonal}},
        {1, 11, {0.35f, 0.35f, 0.0f}, {-kDiagonal, kDiagonal}},
        {2, 12, {2.95f, -16.38f, 0.10f}, {0.0f, 1.0f}},
        {3, 17, {-18.30f, 25.26f, 0.10f}, {1.0f, 0.0f}},
        {4, 27, {24.24f, -22.37f, -1.0f}, {0.0f, 1.0f}},
        {5, 37, {-22.37f, 23.92f, -1.0f}, {1.0f, 0.0f}},
        {6, 46, {-19.15f, 7.78f, -0.25f}, {1.0f, 0.0f}},
        {7, 62, {32.10f, -10.06f, 0.10f}, {1.0f, 0.0f}},
        {8, 71, {-9.88f, 32.58f, 0.10f}, {1.0f, 0.0f}},
        {1, 72, {69.69f, 118.15f, 3.0f}, {0.0f, -1.0f}},
        {1, 87, {40.83f, 116.32f, 3.0f}, {0.0f, -1.0f}},
        {2, 74, {42.99f, 113.18f, 1.0f}, {-0.10452846f, -0.99452190f}},
        {2, 81, {113.55f, 39.29f, 1.0f}, {-0.99452190f, -0.10452846f}},
        {3, 77, {5.44f, 121.65f, 8.5f}, {0.0f, -1.0f}},
        {3, 84, {29.19f, 107.78f, 3.0f}, {0.0f, -1.0f}},
        {4, 82, {114.29f, 14.05f, 3.0f}, {-0.93969262f, 0.34202014f}},
        {4, 79, {25.82f, 105.96f, 3.0f}, {-0.00872654f, -0.99996192f}},
        {5, 77, {-1.55f, 121.01f, 3.0f}, {0.0f, -1.0f}},
        {6, 74, {114.35f, 41.53f, 1.5f}, {-0.99984770f, -0.01745241f}},
        {6, 86, {37.72f, 112.59f, 1.5f}, {0.02617695f, -0.99965732f}},
        {7, 72, {97.18f, 79.79f, 2.0f}, {-kDiagonal, -kDiagonal}},
        {8, 72, {39.22f, 116.31f, 3.0f}, {-1.0f, 0.0f}},
        {8, 73, {34.39f, 120.15f, 3.0f}, {0.0f, -1.0f}},
        {8, 77, {134.10f, 24.29f, 6.63f}, {-1.0f, 0.0f}},
        {9, 81, {19.01f, 109.68f, 3.0f}, {0.0f, -1.0f}},
        {12, 85, {12.99f, 107.78f, 3.0f}, {0.0f, -1.0f}},
    };
    // One table serves all the cases, so each load must fully replace the last stadium's spots;
    // stadium 1 even comes back after stadium 8.
    FieldSpotTable table;
    for (const auto& expected : cases) {
        ASSERT_EQ(table.loadForStadium(expected.stadium), Plinth::PE_OK);
        expectSpot(table.getSpot(expected.slot), expected.slot, expected.position, expected.facing,
                   "stadium " + std::to_string(expected.stadium) + " slot " + std::to_string(expected.slot));
    }
}

// The fielders stand at their fixed places in every stadium, facing as the tables say, and slot 0
// stays the empty spot.
TEST(FieldSpotTableTests, EveryStadiumPutsTheFieldersAtTheirFixedPlacesAndKeepsTheEmptySpot)
{
    // Entry i belongs to slot i + 1, with the yaw in degrees.
    const struct {
        float position[3];
        float yaw;
    } fielders[9] = {
        {{13.04f, 13.04f, 0.245f}, -135}, {{-1.4f, -1.4f, 0.01f}, 45},  {{32.0f, 5.0f, 0.01f}, -175},
        {{36.5f, 21.0f, 0.01f}, -150},    {{5.0f, 32.0f, 0.01f}, -95},  {{21.0f, 36.5f, 0.01f}, -120},
        {{21.0f, 80.5f, 0.06f}, -105},    {{67.7f, 67.7f, 0.06f}, -135}, {{80.5f, 21.0f, 0.06f}, -165},
    };
    FieldSpotTable table;
    // The empty spot is there before any stadium is loaded: slot 0, at the origin, facing along x.
    expectSpot(table.getSpot(0), 0, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f}, "before any load");
    for (uint32_t stadium = 1; stadium <= FieldSpotTable::kStadiumCount; ++stadium) {
        ASSERT_EQ(table.loadForStadium(stadium), Plinth::PE_OK);
        const std::string where = "stadium " + std::to_string(stadium);
        for (int32_t slot = 1; slot <= 9; ++slot) {
            const auto& fielder = fielders[slot - 1];
            // Slot 1's yaw of -135 degrees gives (-0.707, -0.707), which from (13.04, 13.04)
            // points straight back at the origin.
            const float radians = fielder.yaw * 3.14159265f / 180.0f;
            expectSpot(table.getSpot(slot), slot, fielder.position, {std::cos(radians), std::sin(radians)},
                       where + " slot " + std::to_string(slot));
        }
        expectSpot(table.getSpot(0), 0, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f}, where);
        // The highest real slot is 87, so 88 is the first one out of range; it yields the empty
        // spot, whose mSlot reads 0 and not 88.
        expectSpot(table.getSpot(88), 0, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f}, where + ", past the last slot");
    }
}

// Stadiums differ only in their bullpens, and 9 to 12 not at all.
TEST(FieldSpotTableTests, StadiumsDifferOnlyInTheirBullpensAndTheLastFourAreOne)
{
    // Two references are needed: stadium 1 to show which slots may vary, and stadium 9 to show
    // that 10, 11 and 12 repeat it.
    FieldSpotTable first;
    FieldSpotTable ninth;
    ASSERT_EQ(first.loadForStadium(1), Plinth::PE_OK);
    ASSERT_EQ(ninth.loadForStadium(9), Plinth::PE_OK);
    for (uint32_t stadium = 2; stadium <= FieldSpotTable::kStadiumCount; ++stadium) {
        FieldSpotTable table;
        ASSERT_EQ(table.loadForStadium(stadium), Plinth::PE_OK);
        bool bullpensDiffer = false;
        for (int32_t slot = 1; slot < int32_t(FieldSpotTable::kSlotCount); ++slot) {
            const bool asFirst = sameSpot(table.getSpot(slot), first.getSpot(slot));
            EXPECT_EQ(table.getSpot(slot).mSlot, slot);
            // The bullpens fill slots 72 to 87, so any lower slot must equal stadium 1's exactly.
            EXPECT_TRUE(asFirst || slot >= 72) << stadium << " slot " << slot;
            bullpensDiffer |= !asFirst;
            // Only stadiums 10 to 12 are really compared here; for the others the first condition
            // already holds.
            EXPECT_TRUE(stadium <= 9 || sameSpot(table.getSpot(slot), ninth.getSpot(slot))) << stadium << " slot " << slot;
        }
        // At least one bullpen slot must differ from stadium 1, otherwise the stadium would merely
        // have repeated its table.
        EXPECT_TRUE(bullpensDiffer) << stadium;
    }
}

// Each kind's claims for one side take that side's group only, each spot once, and never touch the
// other side; the claim past the last free spot fails, and every claim draws once.
TEST(FieldSpotTableTests, ClaimsTakeEachSpotOfTheSidesGroupOnceAndDrawOnceEach)
{
    // The groups follow one another without a gap or overlap from slot 18 to 87: 18 + 10 = 28
    // starts the second, and the last ends at 85 + 3 - 1 = 87.
    const struct {
        FieldSpotKind kind;
        uint32_t side;
        int32_t first;
        uint32_t count;
    } groups[] = {
        {FieldSpotKind::DugoutBench, 0, 18, 10}, {FieldSpotKind::DugoutBench, 1, 28, 10},
        {FieldSpotKind::DugoutRail, 0, 38, 8},   {FieldSpotKind::DugoutRail, 1, 46, 8},
        {FieldSpotKind::FoulGround, 0, 54, 9},   {FieldSpotKind::FoulGround, 1, 63, 9},
        {FieldSpotKind::BullpenBack, 0, 72, 5},  {FieldSpotKind::BullpenBack, 1, 77, 5},
        {FieldSpotKind::BullpenFront, 0, 82, 3}, {FieldSpotKind::BullpenFront, 1, 85, 3},
    };
    for (const auto& group : groups) {
        const std::string where = "first " + std::to_string(group.first);
        FieldSpotTable table;
        ASSERT_EQ(table.loadForStadium(4), Plinth::PE_OK);
        resetGlobalRandomState(500);
        // One claim more than the group holds, so the last one must fail.
        std::vector<int32_t> slots = claimAll(table, group.side, group.kind, group.count + 1);
        // The failed claim draws too: a bench of 10 takes 11 claims and moves the counter from 500
        // to 511.
        EXPECT_EQ(getGlobalRandomState().mCounter, 500 + group.count + 1) << where;
        EXPECT_EQ(slots.back(), 0) << where;
        slots.pop_back();
        // The order of the claims depends on the draws, so they are sorted before being matched
        // with the group's run of slots.
        std::sort(slots.begin(), slots.end());
        for (uint32_t i = 0; i < group.count; ++i)
            EXPECT_EQ(slots[i], group.first + int32_t(i)) << where;
        for (int32_t slot = 0; slot < int32_t(FieldSpotTable::kSlotCount); ++slot) {
            const bool inGroup = slot >= group.first && slot < group.first + int32_t(group.count);
            EXPECT_EQ(table.isOccupied(group.side, slot), inGroup) << where << " slot " << slot;
            // Occupancy is kept per side, so the same slot reads as free when asked about for the
            // other side.
            EXPECT_FALSE(table.isOccupied(1 - group.side, slot)) << where << " slot " << slot;
        }
    }
}

// From the same counter the claims take the same spots, each one past the drawn index.
TEST(FieldSpotTableTests, ClaimsFromTheSameCounterTakeTheSameSpots)
{
    for (int run = 0; run < 2; ++run) {
        FieldSpotTable table;
        ASSERT_EQ(table.loadForStadium(1), Plinth::PE_OK);
        resetGlobalRandomState(0);
        // Claims every bench slot of side 0 and one more. The eleven draws leave the counter at
        // 11, from which the next claims go on, so swapping the two calls would change both
        // expected lists.
        EXPECT_EQ(claimAll(table, 0, FieldSpotKind::DugoutBench, 11),
                  (std::vector<int32_t>{20, 24, 21, 22, 23, 25, 27, 26, 18, 19, 0}))
            << "run " << run;
        EXPECT_EQ(claimAll(table, 1, FieldSpotKind::BullpenFront, 4), (std::vector<int32_t>{86, 87, 85, 0}))
            << "run " << run;
    }
}

// Side 0 holds 82 to 84, and each of the first five releases must change nothing: a slot held by
// the other side, the empty slot, a slot side 0 never claimed, a slot beyond the table, and a side
// that does not exist.
TEST(FieldSpotTableTests, AReleaseFreesOnlyTheSidesOwnHold)
{
    FieldSpotTable table;
    ASSERT_EQ(table.loadForStadium(5), Plinth::PE_OK);
    resetGlobalRandomState(0);
    claimAll(table, 0, FieldSpotKind::BullpenFront, 3);
    table.releaseSpot(1, 83);
    table.releaseSpot(0, 0);
    table.releaseSpot(0, 85);
    table.releaseSpot(0, 200);
    table.releaseSpot(2, 83);
    for (int32_t slot = 82; slot <= 84; ++slot)
        EXPECT_TRUE(table.isOccupied(0, slot)) << slot;
    EXPECT_FALSE(table.isOccupied(0, 0));

    table.releaseSpot(0, 83);
    EXPECT_FALSE(table.isOccupied(0, 83));
    int32_t slot = 0;
    // With 82 and 84 still held, 83 is the only free slot of the group, so the claim must return
    // it whatever the draw.
    EXPECT_TRUE(table.claimSpot(0, FieldSpotKind::BullpenFront, slot));
    EXPECT_EQ(slot, 83);
}

// A stadium number without a table is refused and reported, and the table, claims included, stays
// as it was; the next good load frees every claim.
TEST(FieldSpotTableTests, AStadiumWithoutATableIsRefusedAndTheLoadedOneKept)
{
    FieldSpotTable table;
    ASSERT_EQ(table.loadForStadium(7), Plinth::PE_OK);
    resetGlobalRandomState(0);
    claimAll(table, 1, FieldSpotKind::DugoutRail, 2);
    // The numbers just below and just above the valid 1 to 12, and the largest one the type can
    // hold.
    for (const uint32_t stadium : {0u, 13u, 0xFFFFFFFFu}) {
        // A new sink for each number, so that each refusal is seen to log exactly one line.
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(table.loadForStadium(stadium), Plinth::PE_OUT_OF_RANGE) << stadium;
        ASSERT_EQ(sink.m_lines.size(), 1u) << stadium;
        EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
        EXPECT_EQ(sink.m_lines[0].text, "FieldSpotTable: no spot table for stadium " + std::to_string(stadium) + "\n");
        // Slot 72 varies from stadium to stadium, so it would show if the refused load had
        // overwritten stadium 7's spots.
        expectSpot(table.getSpot(72), 72, {97.18f, 79.79f, 2.0f}, {-0.70710678f, -0.70710678f},
                   "after stadium " + std::to_string(stadium));
        EXPECT_EQ(table.getSpot(8).mPosition.getX(), 67.7f);
    }
    uint32_t held = 0;
    // Slots 46 to 53 are side 1's dugout rail, where the two claims made before the refusals must
    // still be held.
    for (int32_t slot = 46; slot <= 53; ++slot)
        held += table.isOccupied(1, slot);
    EXPECT_EQ(held, 2u);

    // This load goes through loadStadiumSpots instead of loadForStadium, and it too must leave
    // side 1 holding nothing.
    ASSERT_EQ(table.loadStadiumSpots(2), Plinth::PE_OK);
    for (int32_t slot = 0; slot < int32_t(FieldSpotTable::kSlotCount); ++slot)
        EXPECT_FALSE(table.isOccupied(1, slot)) << slot;
}

} // namespace
} // namespace Vornak::dov
