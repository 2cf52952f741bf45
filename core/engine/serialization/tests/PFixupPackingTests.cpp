#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/serialization/PFixupPacking.h"
#include "engine/serialization/PIndexSet.h"
#include "engine/serialization/PStreamMemory.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::PSerialization::PBinary;
using Plinth::Testing::CapturingSink;

namespace {

using Bytes = std::vector<uint8_t>;
using Lists = std::vector<PFixupListShape>;

auto fields(const PFixupRecord& r) { return std::tie(r.m_memberKey, r.m_objectIndex, r.m_elementCount, r.m_dataOffset); }
auto fields(const PPointerFixupRecord& r)
{
    return std::tie(r.m_memberKey, r.m_objectIndex, r.m_targetObjectIndex, r.m_targetListIndex, r.m_targetOffset,
                    r.m_elementIndex, r.m_userFixupIndex);
}

template <class Record>
Bytes pack(std::vector<Record> records, const Lists& lists)
{
    PByteArray packed;
    EXPECT_EQ(packFixupTable(std::span<Record>(records), lists, packed), PE_OK);
    return Bytes(packed.getElements(), packed.getElements() + packed.getCount());
}

// Decodes into records followed by untouched guard records, which must stay untouched.
template <class Record>
PResult unpack(const Bytes& packed, const Lists& lists, std::vector<Record>& records)
{
    uint64_t count = 0;
    for (const PFixupListShape& list : lists)
        count += list.m_recordCount;
    Record guard;
    memset(&guard, 0xA5, sizeof guard);
    std::vector<Record> block(count + 4, guard);
    const PResult result = unpackFixups(packed, lists, std::span<Record>(block.data(), count));
    for (size_t i = count; i < block.size(); ++i)
        EXPECT_EQ(memcmp(&block[i], &guard, sizeof guard), 0) << "written beyond the list";
    block.resize(count);
    records = block;
    return result;
}

// Each list's records in a fixed order, so that unpacked tables can be compared with packed ones.
template <class Record>
std::vector<Record> sortedByList(std::vector<Record> records, const Lists& lists)
{
    auto at = records.begin();
    for (const PFixupListShape& list : lists) {
        std::sort(at, at + list.m_recordCount, [](const Record& a, const Record& b) { return fields(a) < fields(b); });
        at += list.m_recordCount;
    }
    return records;
}

// Each list's records object by object, as a writer makes them, in their order otherwise.
template <class Record>
std::vector<Record> byObject(std::vector<Record> records, const Lists& lists)
{
    auto at = records.begin();
    for (const PFixupListShape& list : lists) {
        std::stable_sort(at, at + list.m_recordCount,
                         [](const Record& a, const Record& b) { return a.m_objectIndex < b.m_objectIndex; });
        at += list.m_recordCount;
    }
    return records;
}

// Each list's records key by key and object by object within a key, in their order otherwise, as
// a writer that knows its keys makes them.
template <class Record>
std::vector<Record> byKeyAndObject(std::vector<Record> records, const Lists& lists)
{
    auto at = records.begin();
    for (const PFixupListShape& list : lists) {
        std::stable_sort(at, at + list.m_recordCount, [](const Record& a, const Record& b) {
            return std::tie(a.m_memberKey, a.m_objectIndex) < std::tie(b.m_memberKey, b.m_objectIndex);
        });
        at += list.m_recordCount;
    }
    return records;
}

template <class Record>
bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Record& x, const Record& y) { return fields(x) == fields(y); });
}

PPointerFixupRecord pointer(uint32_t key, uint32_t object, uint32_t targetObject, uint32_t targetList,
                            uint32_t userFixup = kNoUserFixup)
{
    return {key, object, targetObject, targetList, 0, 0, userFixup};
}

// One pointer under key 1 for each object in turn, at the given objects of list 2.
std::vector<PPointerFixupRecord> pointersAt(const std::vector<uint32_t>& targets)
{
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < targets.size(); ++i)
        records.push_back(pointer(1, i, targets[i], 2));
    return records;
}

// The table one short group packs to: pointers under key 4 from every object of one list of
// `objects` objects, at the given objects of list 1.
PResult packShortGroup(const std::vector<uint32_t>& targets, uint32_t objects, Bytes& packed)
{
    PByteArray table;
    const PShortPointerGroup group{0, 4, 1, targets};
    const PResult result = packFixupTable(std::span<PPointerFixupRecord>(), Lists{{objects, 0}}, {&group, 1}, table);
    packed.assign(table.getElements(), table.getElements() + table.getCount());
    return result;
}

// The targets target(i) of the objects of one list, with the records the short group of
// packShortGroup stands for.
std::vector<uint32_t> targetsOf(uint32_t objects, uint32_t (*target)(uint32_t), std::vector<PPointerFixupRecord>& records)
{
    std::vector<uint32_t> targets;
    for (uint32_t i = 0; i < objects; ++i) {
        targets.push_back(target(i));
        records.push_back(pointer(4, i, targets.back(), 1));
    }
    return targets;
}

// A group's targets by object, and the kind the packer is expected to choose for them.
struct TargetsCase {
    const char* name;
    uint32_t (*target)(uint32_t);
    PPackingKind kind;
};

} // namespace

TEST(PFixupPacking, GoldenGroups)
{
    const struct {
        const char* name;
        std::vector<PFixupRecord> records;
        uint32_t objects;
        Bytes bytes;
    } arrayCases[] = {
        // Differing payloads: runs would cost 12 bytes, one payload per object 6.
        {"dense", {{2, 1, 4, 16}, {2, 0, 4, 0}, {2, 2, 4, 32}}, 3, {0x00, 0x04, 0x04, 0x00, 0x04, 0x10, 0x04, 0x20}},
        {"one object", {{5, 0, 2, 8}}, 1, {0x00, 0x0A, 0x02, 0x08}},
        {"one object twice", {{1, 0, 0, 8}, {1, 0, 0, 4}}, 1, {0x0D, 0x02, 0x02, 0x04, 0x08}},
        {"one object of ten twice", {{1, 4, 1, 16}, {1, 4, 1, 0}}, 10, {0x05, 0x02, 0x02, 0x04, 0x01, 0x00, 0x04, 0x01, 0x10}},
        {"one of ten", {{3, 3, 1, 2}}, 10, {0x05, 0x06, 0x01, 0x03, 0x01, 0x02}},
        {"progression", {{0, 6, 1, 0}, {0, 2, 1, 0}, {0, 0, 1, 0}, {0, 4, 1, 0}}, 100,
         {0x06, 0x00, 0x00, 0x02, 0x04, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00}},
    };
    for (const auto& c : arrayCases) {
        const Lists lists = {{c.objects, uint32_t(c.records.size())}};
        const Bytes packed = pack(c.records, lists);
        EXPECT_EQ(packed, c.bytes) << c.name;
        std::vector<PFixupRecord> unpacked;
        ASSERT_EQ(unpack(packed, lists, unpacked), PE_OK) << c.name;
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, lists), sortedByList(c.records, lists))) << c.name;
    }

    // Objects 0-39 at target 1 when even, else at 2; the last at 3 when it stands alone.
    const auto inTurn = [](bool lastAlone) {
        std::vector<uint32_t> targets;
        for (uint32_t i = 0; i < 40; ++i)
            targets.push_back(lastAlone && i == 39 ? 3 : 1 + i % 2);
        return targets;
    };
    const struct {
        const char* name;
        std::vector<PPointerFixupRecord> records;
        uint32_t objects;
        Bytes bytes;
    } pointerCases[] = {
        // Shared target list 2 after the key, bitmap 0x0A for objects 1 and 3, target objects 0 and 7.
        {"bitmap", {pointer(kOffsetMemberKey | 8, 3, 7, 2), pointer(kOffsetMemberKey | 8, 1, 0, 2)}, 5,
         {0x7C, 0x11, 0x02, 0x0A, 0x00, 0x07}},
        // User fixup 2 is stored as 3, without target fields.
        {"user fixup", {pointer(0, 1, 0, 0, 2)}, 2, {0x4C, 0x00, 0x02, 0x03}},
        // One pointer per object at distinct objects of list 2: each entry is its target alone.
        {"targets alone", {pointer(1, 0, 5, 2), pointer(1, 1, 0, 2), pointer(1, 2, 200, 2)}, 3,
         {0x78, 0x02, 0x02, 0x05, 0x00, 0xC8, 0x01}},
        // The last record alone breaks that shape: its list, or its offset, is coded with every entry.
        {"last in another list", {pointer(1, 0, 5, 2), pointer(1, 1, 0, 2), pointer(1, 2, 9, 3)}, 3,
         {0x58, 0x02, 0x05, 0x02, 0x00, 0x02, 0x09, 0x03}},
        {"last at an offset", {pointer(1, 0, 5, 2), pointer(1, 1, 0, 2), {1, 2, 9, 2, 4, 0, kNoUserFixup}}, 3,
         {0x38, 0x02, 0x02, 0x05, 0x00, 0x00, 0x00, 0x09, 0x04}},
        // Every object at one target: one run, whose missing list is empty.
        {"one target", pointersAt(std::vector<uint32_t>(12, 7)), 12, {0x79, 0x02, 0x02, 0x03, 0x07, 0x00}},
        // Repeated targets whose runs (three of 3 bytes: kind, target, 1-byte bitmap) cost more than
        // the four 1-byte entries.
        {"repeated targets", pointersAt({1, 2, 1, 3}), 4, {0x78, 0x02, 0x02, 0x01, 0x02, 0x01, 0x03}},
        // Two targets in turn: two runs of 4 bytes, each with its 2-byte bitmap, beat twelve entries.
        {"two targets in turn", pointersAt({3, 5, 3, 5, 3, 5, 3, 5, 3, 5, 3, 5}), 12,
         {0x79, 0x02, 0x02, 0x04, 0x03, 0x55, 0x05, 0x04, 0x05, 0xAA, 0x0A}},
        // Forty objects at targets 1 and 2 in turn: two runs whose objects form progressions
        // (first, step, count).
        {"progressions", pointersAt(inTurn(false)), 40,
         {0x79, 0x02, 0x02, 0x06, 0x01, 0x00, 0x02, 0x14, 0x06, 0x02, 0x01, 0x02, 0x14}},
        // The same but the last object at target 3: two progressions, then a run of one indexed
        // object.
        {"progressions and one", pointersAt(inTurn(true)), 40,
         {0x79, 0x02, 0x02, 0x06, 0x01, 0x00, 0x02, 0x14, 0x06, 0x02, 0x01, 0x02, 0x13, 0x02, 0x03, 0x01, 0x27}},
    };
    for (const auto& c : pointerCases) {
        const Lists lists = {{c.objects, uint32_t(c.records.size())}};
        const Bytes packed = pack(c.records, lists);
        EXPECT_EQ(packed, c.bytes) << c.name;
        std::vector<PPointerFixupRecord> unpacked;
        ASSERT_EQ(unpack(packed, lists, unpacked), PE_OK) << c.name;
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, lists), sortedByList(c.records, lists))) << c.name;
    }
}

TEST(PFixupPacking, EqualPayloadsForEveryObjectPackAsRuns)
{
    const struct {
        uint32_t objects;
        PFixupRecord payload;
        Bytes bytes;
    } cases[] = {
        // One run; an empty missing list (1 byte) beats the 3-byte bitmap.
        {20, {1, 0, 3, 0}, {0x01, 0x02, 0x03, 0x03, 0x00, 0x00}},
        // The missing list only ties with the 1-byte bitmap, which is kept.
        {8, {1, 0, 0, 0}, {0x09, 0x02, 0x04, 0x00, 0xFF}},
    };
    for (const auto& c : cases) {
        std::vector<PFixupRecord> records;
        for (uint32_t i = c.objects; i-- > 0;) {
            records.push_back(c.payload);
            records.back().m_objectIndex = i;
        }
        const Lists lists = {{c.objects, c.objects}};
        EXPECT_EQ(pack(records, lists), c.bytes) << c.objects;
        std::vector<PFixupRecord> unpacked;
        ASSERT_EQ(unpack(c.bytes, lists, unpacked), PE_OK);
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, lists), sortedByList(records, lists)));
    }
}

TEST(PFixupPacking, LongListsStoreIndicesAsVarints)
{
    // 299 of 300 objects: the missing list names object 200 in two bytes.
    std::vector<PFixupRecord> records;
    for (uint32_t i = 0; i < 300; ++i) {
        if (i != 200)
            records.push_back({0, i, 0, 0});
    }
    const Lists lists = {{300, 299}};
    const Bytes packed = pack(records, lists);
    ASSERT_EQ(packed.size(), 5u + 299u);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 5), (Bytes{0x0B, 0x00, 0x01, 0xC8, 0x01}));
    std::vector<PFixupRecord> unpacked;
    ASSERT_EQ(unpack(packed, lists, unpacked), PE_OK);
    EXPECT_TRUE(sameRecords(unpacked, records));
}

TEST(PFixupPacking, EmptyTablesAndListsWithoutRecords)
{
    PByteArray packed;
    ASSERT_EQ(packed.resize(3), PE_OK);
    std::vector<PFixupRecord> none;
    const Lists empty = {{5, 0}, {0, 0}};
    ASSERT_EQ(packFixupTable(std::span<PFixupRecord>(none), empty, packed), PE_OK);
    EXPECT_EQ(packed.getCount(), 0u);
    EXPECT_EQ(unpackFixups(std::span<const uint8_t>(), empty, std::span<PFixupRecord>(none)), PE_OK);

    // Lists without records contribute no bytes.
    const std::vector<PFixupRecord> one = {{5, 0, 2, 8}};
    EXPECT_EQ(pack(one, {{3, 0}, {1, 1}, {7, 0}}), (Bytes{0x00, 0x0A, 0x02, 0x08}));
}

TEST(PFixupPacking, RejectsTablesThatDoNotMatchTheirLists)
{
    std::vector<PFixupRecord> records = {{1, 0, 0, 0}, {1, 3, 0, 0}};
    PByteArray packed;
    EXPECT_EQ(packFixupTable(std::span<PFixupRecord>(records), Lists{{4, 1}}, packed), PE_INVALID_ARGUMENT);
    EXPECT_EQ(packFixupTable(std::span<PFixupRecord>(records), Lists{{3, 2}}, packed), PE_INVALID_ARGUMENT);
    EXPECT_EQ(packFixupTable(std::span<PFixupRecord>(records), Lists{{4, 1}, {0, 1}}, packed), PE_INVALID_ARGUMENT);
    EXPECT_EQ(unpackFixups(std::span<const uint8_t>(), Lists{{4, 1}}, std::span<PFixupRecord>(records)),
              PE_INVALID_ARGUMENT);
}

TEST(PFixupPacking, ShortGroupsPackAsTheirRecords)
{
    // One pointer per object of list 0 (four objects) under key 2, between records under keys 1
    // and 3; list 1 (two objects) has a short group alone.
    constexpr uint32_t none = kNoTargetObject;
    const std::vector<uint32_t> targetCases[] = {
        {5, 0, 9, 300},      // distinct: each entry is its target alone
        {7, 7, 7, 7},        // one target: a run
        {1, 2, 1, 3},        // a repeat
        {0, 1, 2, 100000},   // a target beyond those the distinctness test tries
        {none, 1, 2, 3},     // objects without a pointer: an index set
        {7, 7, none, 7},
        {none, 4, none, none}, // a single record
    };
    const std::vector<uint32_t> second = {3, 3};
    for (const std::vector<uint32_t>& targets : targetCases) {
        std::vector<PPointerFixupRecord> records = {pointer(1, 0, 4, 1), pointer(1, 3, 2, 1), pointer(3, 2, 0, 0)};
        const std::vector<PShortPointerGroup> shortGroups = {{0, 2, 1, targets}, {1, 5, 2, second}};
        std::vector<PPointerFixupRecord> expanded(records.begin(), records.begin() + 2);
        for (uint32_t i = 0; i < targets.size(); ++i) {
            if (targets[i] != none)
                expanded.push_back(pointer(2, i, targets[i], 1));
        }
        expanded.push_back(records[2]);
        expanded.push_back(pointer(5, 0, 3, 2));
        expanded.push_back(pointer(5, 1, 3, 2));

        PByteArray packed;
        ASSERT_EQ(packFixupTable(std::span<PPointerFixupRecord>(records), Lists{{4, 3}, {2, 0}}, shortGroups, packed), PE_OK);
        EXPECT_EQ(Bytes(packed.getElements(), packed.getElements() + packed.getCount()),
                  pack(expanded, {{4, uint32_t(expanded.size()) - 2}, {2, 2}}))
            << targets[0] << " " << targets[3];
    }

    // Short groups that do not have one target per object of their list, have no record at all, or
    // come out of list order.
    const std::vector<uint32_t> three = {0, 1, 2};
    const std::vector<uint32_t> noTargets = {none, none, none};
    const std::vector<PShortPointerGroup> wrongGroups[] = {
        {{0, 2, 1, std::span<const uint32_t>(three).first(2)}},
        {{0, 2, 1, std::span<const uint32_t>()}},
        {{0, 2, 1, noTargets}},
        {{2, 2, 1, three}},
        {{1, 2, 1, three}, {0, 2, 1, three}},
    };
    for (const auto& groups : wrongGroups) {
        PByteArray packed;
        EXPECT_EQ(packFixupTable(std::span<PPointerFixupRecord>(), Lists{{3, 0}, {3, 0}}, groups, packed),
                  PE_INVALID_ARGUMENT);
    }
}

// Long groups of bare targets, given as records or kept short: targets of every varint length up to
// three bytes, each object's its own (below the object count or beyond it), and a thousand targets
// shared by scattered objects pack one entry per object; a thousand shared in turn pack as runs, and
// so do targets each shared by four objects in turn, a thousand shared beyond the object count,
// whose entries would take three bytes, and a few shared targets whose objects each run stores in
// another index set.
TEST(PFixupPacking, LongGroupsOfBareTargetsRoundTrip)
{
    constexpr uint32_t objects = 20000;
    const TargetsCase cases[] = {
        {"distinct", [](uint32_t i) { return uint32_t(uint64_t(i) * 7919 % objects); }, PPackingKind::Dense},
        {"shared, scattered", [](uint32_t i) { return (i * 2654435761u >> 12) % 1000; }, PPackingKind::Dense},
        {"shared in turn", [](uint32_t i) { return i % 1000; }, PPackingKind::Runs},
        // Each four objects in turn share a target none before them has.
        {"shared by four in turn", [](uint32_t i) { return i / 4; }, PPackingKind::Runs},
        {"distinct, beyond the objects", [](uint32_t i) { return objects + uint32_t(uint64_t(i) * 7919 % objects); },
         PPackingKind::Dense},
        {"shared, beyond the objects", [](uint32_t i) { return objects + (i * 2654435761u >> 12) % 1000; },
         PPackingKind::Runs},
        // Each run a bitmap.
        {"four shared, scattered", [](uint32_t i) { return (i * 2654435761u >> 12) % 4; }, PPackingKind::Runs},
        // Runs stored as a missing list, a progression and index lists.
        {"one target for most",
         [](uint32_t i) -> uint32_t { return i % 97 == 0 ? 1 : i % 89 == 0 ? 2 : i % 1000 == 500 ? 3 : 0; },
         PPackingKind::Runs},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> targets;
        std::vector<PPointerFixupRecord> records;
        size_t entryBytes = 0;
        for (uint32_t i = 0; i < objects; ++i) {
            targets.push_back(c.target(i));
            records.push_back(pointer(4, i, targets.back(), 1));
            entryBytes += varintSize(targets.back());
        }
        const Lists lists = {{objects, objects}};
        const Bytes packed = pack(records, lists);
        ASSERT_GE(packed.size(), 3u) << c.name;
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 3), (Bytes{uint8_t(0x78 | uint32_t(c.kind)), 0x08, 0x01}))
            << c.name;
        if (c.kind == PPackingKind::Dense)
            EXPECT_EQ(packed.size(), 3 + entryBytes) << c.name;
        else
            EXPECT_LT(packed.size(), 3 + entryBytes) << c.name;
        std::vector<PPointerFixupRecord> unpacked;
        ASSERT_EQ(unpack(packed, lists, unpacked), PE_OK) << c.name;
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, lists), sortedByList(records, lists))) << c.name;

        Bytes fromShort;
        ASSERT_EQ(packShortGroup(targets, objects, fromShort), PE_OK);
        EXPECT_EQ(fromShort, packed) << c.name;
    }
}

// Long short groups whose objects do not all hold a pointer, each shaped so that another index set
// wins: they pack as their records would, and decode to them.
TEST(PFixupPacking, LongShortGroupsWithGapsPackAsTheirRecords)
{
    constexpr uint32_t none = kNoTargetObject;
    const struct {
        const char* name;
        uint32_t objects;
        uint32_t (*target)(uint32_t);
        PPackingKind kind;
    } cases[] = {
        {"a chain", 20000, [](uint32_t i) { return i + 1 < 20000 ? i + 1 : none; }, PPackingKind::MissingList},
        {"every third", 20000, [](uint32_t i) { return i % 3 ? none : i / 3; }, PPackingKind::Progression},
        {"half, scattered", 20000, [](uint32_t i) { return (i * 2654435761u >> 7) & 1 ? i : none; }, PPackingKind::Bitmap},
        {"a few in a short list", 200, [](uint32_t i) { return i == 7 || i == 150 || i == 160 || i == 199 ? 5 * i : none; },
         PPackingKind::IndexList},
        {"a few in a long list", 20000, [](uint32_t i) { return i == 7 || i == 5000 || i == 5003 || i == 19999 ? i : none; },
         PPackingKind::Explicit},
        {"far targets", 20000, [](uint32_t i) { return i ? 3000000 + i : none; }, PPackingKind::MissingList},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> targets;
        std::vector<PPointerFixupRecord> records;
        for (uint32_t i = 0; i < c.objects; ++i) {
            targets.push_back(c.target(i));
            if (targets.back() != none)
                records.push_back(pointer(4, i, targets.back(), 1));
        }
        const Lists lists = {{c.objects, uint32_t(records.size())}};
        const Bytes packed = pack(records, lists);
        ASSERT_FALSE(packed.empty()) << c.name;
        EXPECT_EQ(packed[0], uint8_t(0x78 | uint32_t(c.kind))) << c.name;

        Bytes fromShort;
        ASSERT_EQ(packShortGroup(targets, c.objects, fromShort), PE_OK);
        EXPECT_EQ(fromShort, packed) << c.name;
        std::vector<PPointerFixupRecord> unpacked;
        ASSERT_EQ(unpack(packed, lists, unpacked), PE_OK) << c.name;
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, lists), sortedByList(records, lists))) << c.name;
    }
}

// Long groups whose distinct targets below the object count give way, at each place among four
// objects and around the packer's blocks, to a repeat, a target beyond the objects, one too far for
// three varint bytes, or an object without one: every target is still written, in turn, behind the
// set of the objects that have one. Where one target follows from there on, the repeat is seen and
// the group packs as runs.
TEST(PFixupPacking, EveryTargetIsWrittenWhereverTheDistinctOnesGiveWay)
{
    constexpr uint32_t objects = 20000;
    constexpr uint32_t none = kNoTargetObject;
    std::vector<uint32_t> distinct;
    for (uint32_t i = 0; i < objects; ++i)
        distinct.push_back(uint32_t(uint64_t(i) * 7919 % objects));
    const struct {
        const char* name;
        uint32_t (*target)(const std::vector<uint32_t>& targets, uint32_t at);
        PPackingKind kind;
    } changes[] = {
        {"a repeat", [](const std::vector<uint32_t>& t, uint32_t at) { return t[at ? at - 1 : 1]; }, PPackingKind::Dense},
        {"beyond the objects", [](const std::vector<uint32_t>&, uint32_t at) { return objects + at; }, PPackingKind::Dense},
        {"too far for three bytes", [](const std::vector<uint32_t>&, uint32_t) { return 1u << 21; }, PPackingKind::Dense},
        {"no target", [](const std::vector<uint32_t>&, uint32_t) { return none; }, PPackingKind::MissingList},
    };
    const auto packShort = [](const std::vector<uint32_t>& targets) {
        PByteArray packed;
        const PShortPointerGroup group{0, 4, 1, targets};
        EXPECT_EQ(packFixupTable(std::span<PPointerFixupRecord>(), Lists{{objects, 0}}, {&group, 1}, packed), PE_OK);
        return Bytes(packed.getElements(), packed.getElements() + packed.getCount());
    };
    for (const auto& change : changes) {
        for (const uint32_t at : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 255u, 256u, 257u, 4095u, 4096u, objects - 1}) {
            std::vector<uint32_t> targets = distinct;
            targets[at] = change.target(distinct, at);
            Bytes expected = {uint8_t(0x78 | uint32_t(change.kind)), 0x08, 0x01};
            std::vector<PPointerFixupRecord> records;
            uint8_t varint[kMaxVarintSize];
            const auto append = [&](uint32_t value) {
                uint8_t* end = varint;
                writeVarint(value, end);
                expected.insert(expected.end(), varint, end);
            };
            if (change.kind == PPackingKind::MissingList) {
                append(1);
                append(at);
            }
            for (uint32_t i = 0; i < objects; ++i) {
                if (targets[i] != none) {
                    append(targets[i]);
                    records.push_back(pointer(4, i, targets[i], 1));
                }
            }
            EXPECT_EQ(packShort(targets), expected) << change.name << " at " << at;
            EXPECT_EQ(pack(records, {{objects, uint32_t(records.size())}}), expected) << change.name << " at " << at;
        }
    }
    for (const uint32_t at : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        std::vector<uint32_t> targets = distinct;
        std::fill(targets.begin() + at, targets.end(), targets[0]);
        const Bytes packed = packShort(targets);
        ASSERT_FALSE(packed.empty());
        EXPECT_EQ(packed[0], uint8_t(0x78 | uint32_t(PPackingKind::Runs))) << "one target from " << at;
        std::vector<PPointerFixupRecord> records;
        for (uint32_t i = 0; i < objects; ++i)
            records.push_back(pointer(4, i, targets[i], 1));
        std::vector<PPointerFixupRecord> unpacked;
        ASSERT_EQ(unpack(packed, {{objects, objects}}, unpacked), PE_OK);
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, {{objects, objects}}), records)) << "one target from " << at;
    }
}

// Sorted targets in a long list take three varint bytes from 16384 on, and blocks of them are
// written four at a time: a target of another length, a repeat, one beyond the objects or an
// object without one, at each place among four and at the edges of the packer's blocks, leaves
// every target written in turn, as the records pack.
TEST(PFixupPacking, SortedTargetsAreWrittenWhateverBreaksTheirRunOfThreeByteValues)
{
    constexpr uint32_t objects = 40000;
    constexpr uint32_t none = kNoTargetObject;
    const struct {
        const char* name;
        std::vector<uint32_t> at;
        uint32_t (*target)(uint32_t at);
        PPackingKind kind;
    } cases[] = {
        {"sorted", {}, nullptr, PPackingKind::Dense},
        {"a repeat", {20000}, [](uint32_t) { return 17000u; }, PPackingKind::Dense},
        {"a repeat", {20001}, [](uint32_t) { return 17000u; }, PPackingKind::Dense},
        {"a repeat", {20002}, [](uint32_t) { return 17000u; }, PPackingKind::Dense},
        {"a repeat", {20003}, [](uint32_t) { return 17000u; }, PPackingKind::Dense},
        {"two-byte repeats after the first",
         {20000, 20005, 20010, 20015, 20020, 20479, 20480, 20735, 20736, 39999},
         [](uint32_t at) { return at % 16000; },
         PPackingKind::Dense},
        {"one-byte repeats after the first", {20002, 20007, 20012, 20017, 25600}, [](uint32_t at) { return at % 128; },
         PPackingKind::Dense},
        {"beyond the objects", {20001, 20006, 20011}, [](uint32_t at) { return objects + at; }, PPackingKind::Dense},
        {"too far for three bytes", {20003}, [](uint32_t) { return 1u << 21; }, PPackingKind::Dense},
        {"no target", {20002, 20480}, [](uint32_t) { return none; }, PPackingKind::MissingList},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> targets(objects);
        for (uint32_t i = 0; i < objects; ++i)
            targets[i] = i;
        for (const uint32_t at : c.at)
            targets[at] = c.target(at);
        Bytes expected = {uint8_t(0x78 | uint32_t(c.kind)), 0x08, 0x01};
        const auto append = [&expected](uint32_t value) {
            uint8_t varint[kMaxVarintSize];
            uint8_t* end = varint;
            writeVarint(value, end);
            expected.insert(expected.end(), varint, end);
        };
        if (c.kind == PPackingKind::MissingList) {
            append(uint32_t(c.at.size()));
            for (const uint32_t at : c.at)
                append(at);
        }
        std::vector<PPointerFixupRecord> records;
        for (uint32_t i = 0; i < objects; ++i) {
            if (targets[i] != none) {
                append(targets[i]);
                records.push_back(pointer(4, i, targets[i], 1));
            }
        }
        const std::string name = c.name + (c.at.empty() ? std::string() : " at " + std::to_string(c.at[0]));
        Bytes fromShort;
        ASSERT_EQ(packShortGroup(targets, objects, fromShort), PE_OK);
        EXPECT_EQ(fromShort, expected) << name;
        EXPECT_EQ(pack(records, {{objects, uint32_t(records.size())}}), expected) << name;
    }
}

// Groups whose targets mostly repeat the one before pack as runs shaped stretch by stretch: each
// target's objects in one stretch make a progression of step 1, whose bytes are known; stretches
// that take turns, and a progression of another step that a stretch breaks, decode to their records.
TEST(PFixupPacking, RunsOfTargetsInStretchesKeepTheirProgressions)
{
    constexpr uint32_t objects = 2000;
    const struct {
        const char* name;
        uint32_t (*target)(uint32_t);
    } cases[] = {
        {"stretches of 100", [](uint32_t i) { return i / 100; }},
        {"two targets taking turns", [](uint32_t i) { return (i / 50) % 2; }},
        {"a step of 3 broken by a stretch", [](uint32_t i) { return i < 9 ? (i % 3 ? 1u : 0u) : i < 12 ? 0u : 2u; }},
    };
    for (const auto& c : cases) {
        std::vector<PPointerFixupRecord> records;
        const std::vector<uint32_t> targets = targetsOf(objects, c.target, records);
        Bytes packed;
        ASSERT_EQ(packShortGroup(targets, objects, packed), PE_OK);
        ASSERT_FALSE(packed.empty()) << c.name;
        EXPECT_EQ(packed[0], uint8_t(0x78 | uint32_t(PPackingKind::Runs))) << c.name;
        std::vector<PPointerFixupRecord> unpacked;
        ASSERT_EQ(unpack(packed, {{objects, objects}}, unpacked), PE_OK) << c.name;
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, {{objects, objects}}), records)) << c.name;
    }
    // Each target's objects one stretch, whose run is a progression: its kind, target, first object,
    // step and count. Stretches of 100, and stretches of lengths that change from one to the next,
    // so that they start and end at every place among four objects and across the packer's blocks
    // of objects and the index lengths (at 128 and 16384 objects).
    const struct {
        const char* name;
        uint32_t objects;
        uint32_t (*length)(uint32_t stretch);
    } stretchCases[] = {
        {"stretches of 100", objects, [](uint32_t) { return 100u; }},
        {"stretches of 5 to 13", 2000, [](uint32_t s) { return 5 + s % 9; }},
        {"long stretches of changing lengths", 20000, [](uint32_t s) { return 251 + s % 11; }},
    };
    for (const auto& c : stretchCases) {
        Bytes expected = {uint8_t(0x78 | uint32_t(PPackingKind::Runs)), 0x08, 0x01};
        std::vector<uint32_t> targets;
        std::vector<PPointerFixupRecord> records;
        const auto append = [&expected](uint32_t value) {
            uint8_t varint[kMaxVarintSize];
            uint8_t* end = varint;
            writeVarint(value, end);
            expected.insert(expected.end(), varint, end);
        };
        for (uint32_t t = 0, first = 0; first < c.objects; ++t) {
            const uint32_t count = std::min(c.length(t), c.objects - first);
            expected.push_back(uint8_t(PPackingKind::Progression));
            append(t);
            append(first);
            append(1);
            append(count);
            for (uint32_t i = first; i < first + count; ++i) {
                targets.push_back(t);
                records.push_back(pointer(4, i, t, 1));
            }
            first += count;
        }
        EXPECT_EQ(pack(records, {{c.objects, c.objects}}), expected) << c.name;
        Bytes fromShort;
        ASSERT_EQ(packShortGroup(targets, c.objects, fromShort), PE_OK);
        EXPECT_EQ(fromShort, expected) << c.name;
    }
}

// Groups whose targets seldom repeat the one before are shaped object by object: a run stays a
// progression as long as its objects keep their step, across the index lengths, and one that
// breaks it, at once or after many objects, is counted on apart from its shape. Each packs as runs
// of the kind expected and decodes to its records.
TEST(PFixupPacking, ScatteredRunsAreShapedAsTheirObjects)
{
    constexpr uint32_t objects = 20000;
    const TargetsCase cases[] = {
        {"a progression of step 4 for each target", [](uint32_t i) { return i % 4; }, PPackingKind::Progression},
        {"four targets at random", [](uint32_t i) { return (i * 2654435761u) >> 30; }, PPackingKind::Bitmap},
        {"progressions broken past 16384 objects",
         [](uint32_t i) { return i < 16390 ? i % 4 : (i * 2654435761u) >> 30; },
         PPackingKind::Bitmap},
    };
    for (const auto& c : cases) {
        std::vector<PPointerFixupRecord> records;
        const std::vector<uint32_t> targets = targetsOf(objects, c.target, records);
        Bytes packed;
        ASSERT_EQ(packShortGroup(targets, objects, packed), PE_OK);
        ASSERT_GT(packed.size(), 4u) << c.name;
        EXPECT_EQ(packed[0], uint8_t(0x78 | uint32_t(PPackingKind::Runs))) << c.name;
        EXPECT_EQ(packed[3], uint8_t(c.kind)) << c.name;
        EXPECT_EQ(pack(records, {{objects, objects}}), packed) << c.name;
        std::vector<PPointerFixupRecord> unpacked;
        ASSERT_EQ(unpack(packed, {{objects, objects}}, unpacked), PE_OK) << c.name;
        EXPECT_TRUE(sameRecords(sortedByList(unpacked, {{objects, objects}}), records)) << c.name;
    }
    // The progressions exactly: each run its kind, target, first object, step and count.
    Bytes expected = {uint8_t(0x78 | uint32_t(PPackingKind::Runs)), 0x08, 0x01};
    for (uint8_t t = 0; t < 4; ++t)
        expected.insert(expected.end(), {uint8_t(PPackingKind::Progression), t, t, 4, 0x88, 0x27});
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < objects; ++i)
        records.push_back(pointer(4, i, i % 4, 1));
    EXPECT_EQ(pack(records, {{objects, objects}}), expected);
}

// Runs of a few shared targets stored as bitmaps beside a progression, over a list whose last
// bitmap byte is partly used: each bitmap names exactly its target's objects.
TEST(PFixupPacking, BitmapRunsNameExactlyTheirTargetsObjects)
{
    constexpr uint32_t objects = 2003;
    std::vector<uint32_t> targets;
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < objects; ++i) {
        targets.push_back(i % 100 == 0 ? 4 : (i * 2654435761u >> 12) % 4);
        records.push_back(pointer(4, i, targets.back(), 1));
    }
    const Bytes packed = pack(records, {{objects, objects}});
    // Each bitmap run its kind, its target and the bitmap; then the progression's run.
    constexpr size_t bitmapRun = 2 + (objects + 7) / 8;
    ASSERT_GT(packed.size(), 3 + 4 * bitmapRun);
    EXPECT_EQ(packed[0], uint8_t(0x78 | uint32_t(PPackingKind::Runs)));
    for (uint32_t t = 0; t < 4; ++t) {
        Bytes expected = {uint8_t(PPackingKind::Bitmap), uint8_t(t)};
        expected.resize(bitmapRun);
        for (uint32_t i = 0; i < objects; ++i)
            expected[2 + i / 8] |= uint8_t((targets[i] == t) << (i % 8));
        const auto run = packed.begin() + 3 + t * bitmapRun;
        EXPECT_EQ(Bytes(run, run + bitmapRun), expected) << "target " << t;
    }
    EXPECT_EQ(packed[3 + 4 * bitmapRun], uint8_t(PPackingKind::Progression));
    std::vector<PPointerFixupRecord> unpacked;
    ASSERT_EQ(unpack(packed, {{objects, objects}}, unpacked), PE_OK);
    EXPECT_TRUE(sameRecords(sortedByList(unpacked, {{objects, objects}}), records));
}

// A missing list names the objects without a pointer in order, those at the edges of the
// bitmap's bytes and in its last, partly used byte included.
TEST(PFixupPacking, MissingListsNameEveryObjectWithoutAPointer)
{
    constexpr uint32_t objects = 1003;
    std::vector<uint32_t> targets(objects, 5);
    for (uint32_t missing : {0u, 7u, 8u, 1002u})
        targets[missing] = kNoTargetObject;
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < objects; ++i) {
        if (targets[i] != kNoTargetObject)
            records.push_back(pointer(4, i, targets[i], 1));
    }
    const Lists lists = {{objects, uint32_t(records.size())}};
    const Bytes packed = pack(records, lists);
    Bytes expected = {uint8_t(0x78 | uint32_t(PPackingKind::MissingList)), 0x08, 0x01, 0x04, 0x00, 0x07, 0x08, 0xEA, 0x07};
    expected.insert(expected.end(), records.size(), 0x05);
    EXPECT_EQ(packed, expected);

    Bytes fromShort;
    ASSERT_EQ(packShortGroup(targets, objects, fromShort), PE_OK);
    EXPECT_EQ(fromShort, expected);
    std::vector<PPointerFixupRecord> unpacked;
    ASSERT_EQ(unpack(packed, lists, unpacked), PE_OK);
    EXPECT_TRUE(sameRecords(sortedByList(unpacked, lists), sortedByList(records, lists)));
}

TEST(PFixupPacking, RandomTablesRoundTrip)
{
    std::mt19937 random(20240611);
    const uint32_t objectCounts[] = {1, 2, 3, 8, 9, 20, 255, 256, 300};
    auto pick = [&](uint32_t below) { return uint32_t(random() % below); };
    auto value = [&]() {
        const uint32_t widths[] = {0, 1, 8, 16, 32};
        const uint32_t width = widths[pick(5)];
        return width == 0 ? 0u : width == 32 ? uint32_t(random()) : uint32_t(random() % (1u << width));
    };
    for (int round = 0; round < 200; ++round) {
        Lists lists;
        std::vector<PFixupRecord> arrays;
        std::vector<PPointerFixupRecord> pointers;
        for (uint32_t list = pick(4) + 1; list > 0; --list) {
            const uint32_t objects = objectCounts[pick(std::size(objectCounts))];
            uint32_t count = 0;
            for (uint32_t group = pick(4); group > 0; --group) {
                const uint32_t key = pick(2) ? pick(6) : kOffsetMemberKey | (pick(64) * 4);
                // Object sets that reach every kind: any indices (repeats too), every object once
                // (with mostly shared payloads), all objects but a few, and progressions.
                std::vector<uint32_t> objectSet;
                const uint32_t shape = pick(4);
                if (shape == 0) {
                    for (uint32_t i = pick(std::min(objects, 40u) * 2) + 1; i > 0; --i)
                        objectSet.push_back(pick(objects));
                } else if (shape == 1 || shape == 2) {
                    const uint32_t left = shape == 1 ? 0 : pick(3) + 1;
                    for (uint32_t i = 0; i < objects; ++i) {
                        if (objects <= left || pick(objects) >= left)
                            objectSet.push_back(i);
                    }
                } else {
                    const uint32_t step = pick(5) + 1;
                    for (uint32_t i = pick(objects); i < objects; i += step)
                        objectSet.push_back(i);
                }
                const bool everyObject = objectSet.size() == objects;
                const uint32_t sharedCount = value();
                const uint32_t sharedList = pick(3);
                const uint32_t records = uint32_t(objectSet.size());
                for (uint32_t object : objectSet) {
                    const bool varied = !everyObject || pick(4) == 0;
                    arrays.push_back({key, object, varied ? value() : sharedCount, varied ? value() : 16});
                    const uint32_t userFixup = pick(4) == 0 ? pick(5) : kNoUserFixup;
                    pointers.push_back({key, object, varied ? value() : 1, varied ? pick(3) : sharedList,
                                        pick(3) ? 0 : value(), pick(3) ? 0 : value(), userFixup});
                    // A pointer at a user fixup has no target fields to bring back.
                    if (userFixup != kNoUserFixup) {
                        pointers.back().m_targetObjectIndex = 0;
                        pointers.back().m_targetOffset = 0;
                    }
                }
                count += records;
            }
            lists.push_back({objects, count});
        }
        // A pointer at a user fixup keeps the group's shared target list, or 0.
        std::vector<PPointerFixupRecord> expectedPointers = pointers;
        const Bytes packedArrays = pack(arrays, lists);
        const Bytes packedPointers = pack(pointers, lists);
        // Records that come object by object pack to the same bytes.
        EXPECT_EQ(pack(byObject(arrays, lists), lists), packedArrays) << round;
        EXPECT_EQ(pack(byObject(pointers, lists), lists), packedPointers) << round;
        // So do records that come key by key, whatever the order of one object's records under a key.
        EXPECT_EQ(pack(byKeyAndObject(arrays, lists), lists), packedArrays) << round;
        EXPECT_EQ(pack(byKeyAndObject(pointers, lists), lists), packedPointers) << round;

        std::vector<PFixupRecord> unpackedArrays;
        ASSERT_EQ(unpack(packedArrays, lists, unpackedArrays), PE_OK) << round;
        EXPECT_TRUE(sameRecords(sortedByList(unpackedArrays, lists), sortedByList(arrays, lists))) << round;
        // Packing the same records again gives the same bytes.
        EXPECT_EQ(pack(unpackedArrays, lists), packedArrays) << round;

        std::vector<PPointerFixupRecord> unpackedPointers;
        ASSERT_EQ(unpack(packedPointers, lists, unpackedPointers), PE_OK) << round;
        for (PPointerFixupRecord* records : {unpackedPointers.data(), expectedPointers.data()}) {
            for (size_t i = 0; i < pointers.size(); ++i) {
                if (records[i].m_userFixupIndex != kNoUserFixup)
                    records[i].m_targetListIndex = 0;
            }
        }
        EXPECT_TRUE(sameRecords(sortedByList(unpackedPointers, lists), sortedByList(expectedPointers, lists))) << round;
    }
}

TEST(PFixupPacking, CorruptTablesAreRejectedWithinTheirBounds)
{
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < 40; ++i)
        records.push_back(pointer(i % 3, i % 20, i * 37, i % 2, i % 7 == 0 ? 1 : kNoUserFixup));
    for (uint32_t i = 0; i < 12; ++i)
        records.push_back(pointer(4, i, 5, 1));
    const Lists lists = {{20, 40}, {12, 12}};
    const Bytes packed = pack(records, lists);

    CapturingSink sink;
    std::vector<PPointerFixupRecord> unpacked;
    for (size_t length = 0; length < packed.size(); ++length)
        EXPECT_EQ(unpack(Bytes(packed.begin(), packed.begin() + length), lists, unpacked), PE_CORRUPT_DATA) << length;
    Bytes longer = packed;
    longer.push_back(0);
    EXPECT_EQ(unpack(longer, lists, unpacked), PE_CORRUPT_DATA);

    for (size_t at = 0; at < packed.size(); ++at) {
        for (const uint8_t flip : {0x01, 0x07, 0x80, 0xFF}) {
            Bytes corrupt = packed;
            corrupt[at] ^= flip;
            const PResult result = unpack(corrupt, lists, unpacked);
            EXPECT_TRUE(result == PE_OK || result == PE_CORRUPT_DATA) << at;
        }
    }
}

TEST(PFixupPacking, UnknownKindsAreReported)
{
    CapturingSink sink;
    std::vector<PFixupRecord> records(2);
    const Lists lists = {{2, 2}};
    EXPECT_EQ(unpackFixups(Bytes{0x07, 0x02, 0x00}, lists, std::span<PFixupRecord>(records)), PE_CORRUPT_DATA);
    EXPECT_EQ(unpackFixups(Bytes{0x01, 0x02, 0x05, 0x01, 0x02}, lists, std::span<PFixupRecord>(records)),
              PE_CORRUPT_DATA);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "Unexpected unpacking value '7'\n");
    EXPECT_EQ(sink.m_lines[1].text, "Unexpected unpacking value for group'1'\n");
}

TEST(PFixupPacking, DecodesInPlaceBehindTheRecords)
{
    std::vector<PFixupRecord> records;
    for (uint32_t i = 0; i < 50; ++i)
        records.push_back({i % 4, i % 25, i, i * 3});
    const Lists lists = {{25, 30}, {25, 20}};
    const Bytes packed = pack(records, lists);
    // One block: room for the records, then the packed bytes, decoded front to back.
    std::vector<uint8_t> block(records.size() * sizeof(PFixupRecord) + packed.size());
    std::copy(packed.begin(), packed.end(), block.begin() + records.size() * sizeof(PFixupRecord));
    const std::span<PFixupRecord> output(reinterpret_cast<PFixupRecord*>(block.data()), records.size());
    ASSERT_EQ(unpackFixups(std::span<const uint8_t>(block).subspan(output.size_bytes()), lists, output), PE_OK);
    EXPECT_TRUE(sameRecords(sortedByList(std::vector<PFixupRecord>(output.begin(), output.end()), lists),
                            sortedByList(records, lists)));
}

namespace {

// Keeps what a sink is handed, each record with its list; fails with `failure` on call `failAt`.
class RecordingFixupSink : public PPointerFixupSink {
public:
    PResult take(uint32_t listIndex, std::span<const PPointerFixupRecord> records) override
    {
        for (const PPointerFixupRecord& record : records)
            m_taken.push_back({listIndex, record});
        return answer();
    }
    PResult takeShared(uint32_t listIndex, const PPointerFixupRecord& shared, std::span<const uint32_t> objectIndices,
                       std::span<const uint32_t> targetObjectIndices) override
    {
        EXPECT_EQ(objectIndices.size(), targetObjectIndices.size());
        for (size_t i = 0; i < objectIndices.size(); ++i) {
            PPointerFixupRecord record = shared;
            record.m_objectIndex = objectIndices[i];
            record.m_targetObjectIndex = targetObjectIndices[i];
            m_taken.push_back({listIndex, record});
        }
        ++m_sharedCalls;
        return answer();
    }
    // Reads up to m_denseLimit target indices of a dense group itself.
    PResult takeDense(uint32_t listIndex, const PPointerFixupRecord& shared, uint32_t firstObjectIndex,
                      PDenseTargets& targets) override
    {
        uint32_t read = 0;
        targets.forEach([&](uint32_t target) {
            if (read == m_denseLimit)
                return false;
            PPointerFixupRecord record = shared;
            record.m_objectIndex = firstObjectIndex + read++;
            record.m_targetObjectIndex = target;
            m_taken.push_back({listIndex, record});
            return true;
        });
        m_denseRead += read;
        return answer();
    }

    // Opens slots into m_slots[key] for the records of list 0 until it was handed any record.
    PPlainPointerSlots plainSlots(uint32_t listIndex, const PPointerFixupRecord& shared) override
    {
        if (m_slots.empty() || listIndex != 0 || !m_taken.empty())
            return {};
        std::vector<uintptr_t>& slots = m_slots[shared.m_memberKey];
        return {reinterpret_cast<uint8_t*>(slots.data()), sizeof(uintptr_t), m_slotObjects, kSlotTargets, 16, m_slotTargets};
    }

    static constexpr uintptr_t kSlotTargets = 0x10000;
    std::vector<std::vector<uintptr_t>> m_slots;
    uint32_t m_slotObjects = 0;
    uint32_t m_slotTargets = 0;
    std::vector<std::pair<uint32_t, PPointerFixupRecord>> m_taken;
    uint32_t m_sharedCalls = 0;
    uint32_t m_denseLimit = 0;
    uint32_t m_denseRead = 0;
    uint32_t m_calls = 0;
    uint32_t m_failAt = UINT32_MAX;
    PResult m_failure = PE_OK;

private:
    PResult answer() { return ++m_calls == m_failAt ? m_failure : PE_OK; }
};

// `packed` in a stream, claimed to be `extra` bytes longer than it is.
PResult readIntoSink(const Bytes& packed, const Lists& lists, RecordingFixupSink& sink, uint32_t extra = 0)
{
    PStreamReaderMemory stream(packed.data(), uint32_t(packed.size()));
    return readPackedFixups(stream, uint32_t(packed.size()) + extra, lists, sink);
}

} // namespace

// A sink meets the records of a table in the order and lists a decoded table holds them, whether a
// group comes as records or as shared fields with pairs of indices.
TEST(PFixupPacking, APointerTableReachesASinkInTableOrder)
{
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < 600; ++i)
        records.push_back(pointer(1, i, i * 7 % 600, 1));
    for (uint32_t i = 0; i < 600; i += 3)
        records.push_back(pointer(2, i, 5, i % 2));
    for (uint32_t i = 0; i < 600; i += 2)
        records.push_back(pointer(4, i, i % 9, 0));
    records.push_back(pointer(3, 7, 0, 0, 1));
    records.push_back(pointer(0, 4, 2, 0));
    records.push_back(pointer(0, 9, 3, 0));
    const Lists lists = {{600, uint32_t(records.size()) - 2}, {10, 2}};
    const Bytes packed = pack(records, lists);
    std::vector<PPointerFixupRecord> table;
    ASSERT_EQ(unpack(packed, lists, table), PE_OK);

    RecordingFixupSink sink;
    ASSERT_EQ(readIntoSink(packed, lists, sink), PE_OK);
    ASSERT_EQ(sink.m_taken.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(sink.m_taken[i].first, i < lists[0].m_recordCount ? 0u : 1u) << i;
        EXPECT_EQ(fields(sink.m_taken[i].second), fields(table[i])) << i;
    }
    EXPECT_GT(sink.m_sharedCalls, 0u);

    // The sink's failure ends the decoding; bytes that do not decode and short streams are refused.
    for (const uint32_t failAt : {1u, 2u, 4u}) {
        RecordingFixupSink failing;
        failing.m_failAt = failAt;
        failing.m_failure = PE_OUT_OF_MEMORY;
        EXPECT_EQ(readIntoSink(packed, lists, failing), PE_OUT_OF_MEMORY) << failAt;
        EXPECT_EQ(failing.m_calls, failAt);
    }
    RecordingFixupSink rest;
    EXPECT_EQ(readIntoSink(Bytes(packed.begin(), packed.end() - 1), lists, rest), PE_CORRUPT_DATA);
    EXPECT_EQ(readIntoSink(Bytes(packed.begin(), packed.end() - 1), lists, rest, 1), PE_UNKNOWN_ERROR);
    Bytes longer = packed;
    longer.push_back(0);
    EXPECT_EQ(readIntoSink(longer, lists, rest), PE_CORRUPT_DATA);
}

// A sink that reads a dense group's targets itself, all, some or none of them, meets the same
// records in the same order; what it leaves comes as pairs. A dense group cut short is refused.
TEST(PFixupPacking, ASinkMayReadADenseGroupStraightFromThePackedBytes)
{
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < 700; ++i)
        records.push_back(pointer(1, i, i * 7919 % 700, 0));
    for (uint32_t i = 0; i < 700; ++i)
        records.push_back(pointer(2, i, 200000 + i, 0));
    const Lists lists = {{700, uint32_t(records.size())}};
    const Bytes packed = pack(records, lists);
    std::vector<PPointerFixupRecord> table;
    ASSERT_EQ(unpack(packed, lists, table), PE_OK);

    for (const uint32_t limit : {0u, 1u, 300u, UINT32_MAX}) {
        RecordingFixupSink sink;
        sink.m_denseLimit = limit;
        ASSERT_EQ(readIntoSink(packed, lists, sink), PE_OK) << limit;
        ASSERT_EQ(sink.m_taken.size(), table.size()) << limit;
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(fields(sink.m_taken[i].second), fields(table[i])) << limit << " " << i;
        // Only the last index or so lies too near the end of the bytes to be read straight.
        EXPECT_LE(sink.m_denseRead, std::min<uint64_t>(2ull * limit, table.size())) << limit;
        EXPECT_GE(sink.m_denseRead, std::min<uint64_t>(2ull * limit, table.size() - 2)) << limit;
    }
    RecordingFixupSink cut;
    cut.m_denseLimit = UINT32_MAX;
    EXPECT_EQ(readIntoSink(Bytes(packed.begin(), packed.end() - 3), lists, cut), PE_CORRUPT_DATA);
}

// Runs of equal targets are set through a sink's plain slots while they take them; the first
// record they refuse, and every record behind it, comes to the sink as a record, in table order.
TEST(PFixupPacking, ASinksPlainSlotsTakeRunsUntilTheyRefuseARecord)
{
    constexpr uint32_t objects = 600;
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < objects; ++i)
        records.push_back(pointer(1, i, (i * 2654435761u >> 12) % 3, 0));
    for (uint32_t i = 0; i < objects; ++i)
        records.push_back(pointer(2, i, i / 50, 0));
    // Dense: its records come as records.
    for (uint32_t i = 0; i < objects; ++i)
        records.push_back(pointer(3, i, i * 7919 % objects, 0));
    const Lists lists = {{objects, uint32_t(records.size())}};
    const Bytes packed = pack(records, lists);
    std::vector<PPointerFixupRecord> table;
    ASSERT_EQ(unpack(packed, lists, table), PE_OK);

    // Objects beyond the slots' end refuse the first run reaching them, and later runs of the
    // group that start before it are not offered to the slots again.
    for (const auto& [slotObjects, slotTargets] : {std::pair{objects, objects}, {objects, 2u}, {320u, objects}, {objects, 0u}}) {
        // The records set: those before the first refused, which takes its run of objects with it.
        size_t set = 0;
        while (set < table.size() && table[set].m_memberKey != 3 && table[set].m_objectIndex < slotObjects &&
               table[set].m_targetObjectIndex < slotTargets)
            ++set;
        while (set && set < table.size() && table[set].m_memberKey != 3 && table[set - 1].m_memberKey == table[set].m_memberKey &&
               table[set - 1].m_targetObjectIndex == table[set].m_targetObjectIndex &&
               table[set - 1].m_objectIndex + 1 == table[set].m_objectIndex)
            --set;
        RecordingFixupSink sink;
        sink.m_slots.assign(4, std::vector<uintptr_t>(objects, 0));
        sink.m_slotObjects = slotObjects;
        sink.m_slotTargets = slotTargets;
        ASSERT_EQ(readIntoSink(packed, lists, sink), PE_OK) << slotObjects << " " << slotTargets;
        ASSERT_EQ(sink.m_taken.size(), table.size() - set) << slotObjects << " " << slotTargets;
        for (size_t i = 0; i < sink.m_taken.size(); ++i)
            EXPECT_EQ(fields(sink.m_taken[i].second), fields(table[set + i])) << slotObjects << " " << slotTargets << " " << i;
        std::vector<std::vector<uintptr_t>> expected(4, std::vector<uintptr_t>(objects, 0));
        for (size_t i = 0; i < set; ++i)
            expected[table[i].m_memberKey][table[i].m_objectIndex] = RecordingFixupSink::kSlotTargets + table[i].m_targetObjectIndex * 16;
        EXPECT_EQ(sink.m_slots, expected) << slotObjects << " " << slotTargets;
    }
}

// Runs whose objects a bitmap holds go to the plain slots whole; a bitmap naming an object beyond
// the list is refused, whether slots or records take it.
TEST(PFixupPacking, BitmapRunsReachThePlainSlotsWithinTheirList)
{
    constexpr uint32_t objects = 601;
    std::vector<PPointerFixupRecord> records;
    for (uint32_t i = 0; i < objects; ++i)
        records.push_back(pointer(1, i, (i * 2654435761u >> 12) % 3, 0));
    const Lists lists = {{objects, objects}};
    const Bytes packed = pack(records, lists);

    RecordingFixupSink sink;
    sink.m_slots.assign(2, std::vector<uintptr_t>(objects, 0));
    sink.m_slotObjects = objects;
    sink.m_slotTargets = 3;
    ASSERT_EQ(readIntoSink(packed, lists, sink), PE_OK);
    EXPECT_TRUE(sink.m_taken.empty());
    for (uint32_t i = 0; i < objects; ++i)
        EXPECT_EQ(sink.m_slots[1][i], RecordingFixupSink::kSlotTargets + records[i].m_targetObjectIndex * 16) << i;

    // The run of a target beyond the slots' list comes as records, in object order, though the
    // runs before it are set together with it where they can be; they still reach the slots.
    RecordingFixupSink fewerTargets;
    fewerTargets.m_slots.assign(2, std::vector<uintptr_t>(objects, 0));
    fewerTargets.m_slotObjects = objects;
    fewerTargets.m_slotTargets = 2;
    ASSERT_EQ(readIntoSink(packed, lists, fewerTargets), PE_OK);
    std::vector<uint32_t> taken;
    for (const auto& [list, record] : fewerTargets.m_taken) {
        EXPECT_EQ(record.m_targetObjectIndex, 2u);
        taken.push_back(record.m_objectIndex);
    }
    std::vector<uint32_t> beyondSlots;
    for (uint32_t i = 0; i < objects; ++i) {
        const uint32_t target = records[i].m_targetObjectIndex;
        if (target == 2)
            beyondSlots.push_back(i);
        EXPECT_EQ(fewerTargets.m_slots[1][i], target == 2 ? 0u : RecordingFixupSink::kSlotTargets + target * 16) << i;
    }
    EXPECT_EQ(taken, beyondSlots);

    // The last run's bitmap ends the table; its last byte has room for objects 600 to 607.
    Bytes beyond = packed;
    beyond.back() |= 0x80;
    RecordingFixupSink refusing;
    refusing.m_slots.assign(2, std::vector<uintptr_t>(608, 0));
    refusing.m_slotObjects = 608;
    refusing.m_slotTargets = 3;
    EXPECT_EQ(readIntoSink(beyond, lists, refusing), PE_CORRUPT_DATA);
    EXPECT_EQ(refusing.m_slots[1][607], 0u);
    std::vector<PPointerFixupRecord> unpacked;
    EXPECT_EQ(unpack(packed, lists, unpacked), PE_OK);
    EXPECT_EQ(unpack(beyond, lists, unpacked), PE_CORRUPT_DATA);
}

// Slots refuse an object or target beyond their lists, a span reaching past the objects among them,
// and set nothing then.
TEST(PFixupPacking, PlainSlotsRefuseWhatLiesBeyondTheirLists)
{
    uintptr_t slots[4] = {};
    const PPlainPointerSlots plain(reinterpret_cast<uint8_t*>(slots), sizeof(uintptr_t), 4, 0x100, 8, 3);
    EXPECT_FALSE(plain.set(4, 0));
    EXPECT_FALSE(plain.set(0, 3));
    EXPECT_FALSE(plain.setSpan(2, 3, 0));
    EXPECT_FALSE(plain.setSpan(3, UINT32_MAX, 0));
    EXPECT_FALSE(plain.setSpan(5, 0, 0));
    EXPECT_FALSE(plain.setSpan(0, 4, 3));
    EXPECT_FALSE(PPlainPointerSlots().set(0, 0));
    EXPECT_EQ(std::count(slots, slots + 4, 0u), 4);
    EXPECT_TRUE(plain.setSpan(1, 3, 2));
    EXPECT_TRUE(plain.set(0, 1));
    EXPECT_TRUE(plain.setSpan(4, 0, 0));
    EXPECT_EQ(std::vector<uintptr_t>(slots, slots + 4), (std::vector<uintptr_t>{0x108, 0x110, 0x110, 0x110}));

    // Bitmaps, read eight bytes at a time and then byte by byte, set the objects of their bits;
    // an object of two bitmaps takes the later one's target. A target beyond the list, in any of
    // them, sets nothing.
    std::vector<uintptr_t> many(80, 0);
    const PPlainPointerSlots wide(reinterpret_cast<uint8_t*>(many.data()), sizeof(uintptr_t), 80, 0x100, 8, 3);
    const uint8_t first[10] = {0x81, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x80};
    const uint8_t second[10] = {0x02, 0, 0, 0, 0, 0, 0, 0x80, 0, 0x40};
    const PTargetBitmap both[2] = {{first, 2}, {second, 1}};
    const PTargetBitmap beyond[2] = {{first, 2}, {second, 3}};
    EXPECT_FALSE(wide.setBitmaps(std::span<const PTargetBitmap>(both, 1), 81));
    EXPECT_FALSE(wide.setBitmaps(beyond, 80));
    EXPECT_EQ(std::count(many.begin(), many.end(), 0u), 80);
    EXPECT_TRUE(wide.setBitmaps(both, 80));
    std::vector<uintptr_t> expected(80, 0);
    for (const uint32_t object : {0u, 7u, 64u, 79u})
        expected[object] = 0x110;
    for (const uint32_t object : {1u, 63u, 78u})
        expected[object] = 0x108;
    EXPECT_EQ(many, expected);
}

// Dense targets set through slots, several indices at a time where the bytes allow, set what
// reading them one by one sets and stop at the same index: whatever the mix of lengths, and
// wherever an index beyond the target list, an index longer than any needs, or the limit falls.
TEST(PFixupPacking, DenseTargetsSetSlotsAsOneByOne)
{
    constexpr uint32_t kTargetCount = 0xF0000000u;
    constexpr uint32_t kCount = 300;
    enum class Fault { None, Beyond, Overlong };
    struct Case {
        bool m_mixed;
        Fault m_fault;
        uint32_t m_faultAt;
        uint32_t m_firstObject;
        uint32_t m_most;
    };
    const Case cases[] = {
        {true, Fault::None, 0, 0, UINT32_MAX},   {false, Fault::None, 0, 3, UINT32_MAX},
        {true, Fault::None, 0, 0, 203},          {false, Fault::None, 0, 0, 3},
        {true, Fault::Beyond, 0, 0, UINT32_MAX}, {true, Fault::Beyond, 1, 0, UINT32_MAX},
        {false, Fault::Beyond, 2, 0, UINT32_MAX}, {false, Fault::Beyond, 3, 0, UINT32_MAX},
        {false, Fault::Beyond, 6, 1, UINT32_MAX}, {true, Fault::Beyond, 201, 0, UINT32_MAX},
        {true, Fault::Overlong, 0, 0, UINT32_MAX}, {false, Fault::Overlong, 5, 0, UINT32_MAX},
        {true, Fault::Overlong, 150, 2, 260},    {true, Fault::Beyond, 150, 0, 149},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_mixed << " " << int(c.m_fault) << " at " << c.m_faultAt << " most " << c.m_most);
        // Indices of one to five bytes in runs of a few, or all of three bytes.
        std::mt19937 random(17);
        Bytes bytes(kCount * kMaxVarintSize + 8);
        uint8_t* cursor = bytes.data();
        for (uint32_t i = 0; i < kCount; ++i) {
            const uint32_t length = c.m_mixed ? 1 + (i / 3 + random() % 2) % 5 : 3;
            const uint32_t value = length == 5 ? 0x10000000u + random() % 0x1000u : random() % (1u << (7 * length));
            if (c.m_fault == Fault::Overlong && i == c.m_faultAt) {
                for (const uint8_t byte : {0x81, 0x80, 0x80, 0x80, 0x80, 0x00})
                    *cursor++ = byte;
                continue;
            }
            writeVarint(c.m_fault == Fault::Beyond && i == c.m_faultAt ? kTargetCount : value, cursor);
        }
        // Further bytes behind, as a table holds more groups: the last index is no nearer its end.
        const PVarintReader packed(bytes.data(), cursor + kMaxVarintSize);

        std::vector<uintptr_t> expected(kCount + 4, 0);
        const PPlainPointerSlots expectedSlots(reinterpret_cast<uint8_t*>(expected.data()), sizeof(uintptr_t),
                                               kCount + 4, 0x100, 8, kTargetCount);
        PDenseTargets oneByOne(packed, kCount);
        uint8_t* slot = expectedSlots.slot(c.m_firstObject);
        uint32_t expectedSet = 0;
        oneByOne.forEach(
            [&](uint32_t target) {
                if (!expectedSlots.setSlot(slot, target))
                    return false;
                slot += sizeof(uintptr_t);
                ++expectedSet;
                return true;
            },
            c.m_most);
        const uint32_t stop = std::min(c.m_most, c.m_fault == Fault::None ? kCount : c.m_faultAt);
        ASSERT_EQ(expectedSet, stop);

        std::vector<uintptr_t> slots(kCount + 4, 0);
        const PPlainPointerSlots plain(reinterpret_cast<uint8_t*>(slots.data()), sizeof(uintptr_t), kCount + 4, 0x100,
                                       8, kTargetCount);
        PDenseTargets targets(packed, kCount);
        EXPECT_EQ(targets.setSlots(plain, c.m_firstObject, c.m_most), stop);
        EXPECT_EQ(slots, expected);
        EXPECT_EQ(targets.remaining(), oneByOne.remaining());
        EXPECT_EQ(targets.reader().getCursor(), oneByOne.reader().getCursor());
    }
}
