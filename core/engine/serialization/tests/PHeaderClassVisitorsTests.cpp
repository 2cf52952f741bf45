#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/serialization/PHeaderClassVisitors.h"
#include "engine/serialization/PLoadedNamespace.h"
#include "engine/serialization/PPackedNamespace.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PTargetPlatformLayout.h"
#include "engine/serialization/tests/RecordingSaveState.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::PSerialization::PBinary;
using namespace Plinth::PSerialization::PBinary::PInternal;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::ChildRecordCall;
using Plinth::Testing::MemberCall;
using Plinth::Testing::RecordingSaveState;
using Plinth::Testing::globalNamespace;
using Plinth::Testing::ReflectionTest;

namespace {

using Bytes = std::vector<uint8_t>;


uintptr_t alignUp(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) / alignment * alignment; }

struct PacketItem : PBase {
    uint32_t m_id = 0;
    float m_weight = 0.0f;
    uint32_t m_tagCount = 0;
    uint64_t* m_tags = nullptr;
    PacketItem* m_next = nullptr;

    uint32_t tagCount() const { return m_tagCount; }
    static void reflectRegister();
};

// A child class left without the mark for unpacked serialization.
struct LooseItem : PBase {
    uint32_t m_value = 0;
    static void reflectRegister();
};

// A header class: behind the object lie its items, a gap, its values and its link slots.
struct Packet : PBase {
    uint32_t m_itemCount = 0;
    uint32_t m_valueCount = 0;
    uint32_t m_linkCount = 0;
    static void reflectRegister();
};
// The same children, declared to lie one after another.
struct PackedPacket : Packet {
    static void reflectRegister();
};
// Its items are of the unmarked class.
struct LoosePacket : Packet {
    static void reflectRegister();
};
// A header class whose one child is a packet, with the packet's children behind it.
struct Crate : PBase {
    uint32_t m_packetCount = 1;
    static void reflectRegister();
};

constexpr uintptr_t ValueGap = 8;

struct PacketPlaces {
    PacketItem* items;
    uint16_t* values;
    PacketItem** links;
    uint8_t* end;
};

PacketPlaces placesOf(Packet& packet)
{
    PacketPlaces places;
    uintptr_t at = alignUp(reinterpret_cast<uintptr_t>(&packet) + sizeof(Packet), alignof(PacketItem));
    places.items = reinterpret_cast<PacketItem*>(at);
    at += packet.m_itemCount * sizeof(PacketItem) + ValueGap;
    places.values = reinterpret_cast<uint16_t*>(at);
    at = alignUp(at + packet.m_valueCount * sizeof(uint16_t), alignof(PacketItem*));
    places.links = reinterpret_cast<PacketItem**>(at);
    places.end = reinterpret_cast<uint8_t*>(at + packet.m_linkCount * sizeof(PacketItem*));
    return places;
}

Packet* packetOf(Crate& crate)
{
    return reinterpret_cast<Packet*>(alignUp(reinterpret_cast<uintptr_t>(&crate) + sizeof(Crate), alignof(Packet)));
}

PCompiledClassDescriptor<PacketItem> g_itemClass("VisitPacketItem");
PCompiledClassDescriptor<LooseItem> g_looseItemClass("VisitLooseItem");

void visitPacketChildren(Packet& packet, PIChildClassVisitor& visitor)
{
    const PacketPlaces at = placesOf(packet);
    visitor.visitChild(at.items, packet.m_itemCount, &g_itemClass, 0);
    visitor.visitChild(at.values, packet.m_valueCount, getTypeFor<unsigned short>(), 0);
    visitor.visitChild(at.links, packet.m_linkCount, &g_itemClass, PIChildClassVisitor::EntryIsPointer);
}
void visitPackedChildren(PackedPacket& packet, PIChildClassVisitor& visitor) { visitPacketChildren(packet, visitor); }
void visitLooseChildren(LoosePacket& packet, PIChildClassVisitor& visitor)
{
    visitor.visitChild(placesOf(packet).items, packet.m_itemCount, &g_looseItemClass, 0);
}

PCompiledClassDescriptor<Packet, PBase, PClassDescriptorHeader> g_packetClass("VisitPacket", visitPacketChildren);
PClassDescriptorHeader<PackedPacket> g_packedPacketClass(globalNamespace(), "VisitPackedPacket", sizeof(PackedPacket),
                                                         alignof(PackedPacket), &g_packetClass, 0, visitPackedChildren);
PClassDescriptorHeader<LoosePacket> g_loosePacketClass(globalNamespace(), "VisitLoosePacket", sizeof(LoosePacket),
                                                       alignof(LoosePacket), &g_packetClass, 0, visitLooseChildren);

void visitCrateChildren(Crate& crate, PIChildClassVisitor& visitor)
{
    visitor.visitChild(packetOf(crate), crate.m_packetCount, &g_packetClass, 0);
}
PCompiledClassDescriptor<Crate, PBase, PClassDescriptorHeader> g_crateClass("VisitCrate", visitCrateChildren);

void PacketItem::reflectRegister()
{
    bindMember<"m_id", &PacketItem::m_id>(g_itemClass);
    bindMember<"m_weight", &PacketItem::m_weight>(g_itemClass);
    bindMember<"m_tagCount", &PacketItem::m_tagCount>(g_itemClass);
    static PClassDataMemberArrayDynamic<PacketItem> tags(&g_itemClass, getTypeFor<unsigned long long>(), "m_tags",
                                                         memberOffsetOf(&PacketItem::m_tags), 8, 0,
                                                         &PacketItem::tagCount, nullptr);
    bindMember<"m_next", &PacketItem::m_next>(g_itemClass, 0, &g_itemClass);
    g_itemClass.addFlags(PClassDescriptor::SerializeUnpacked);
}

void LooseItem::reflectRegister()
{
    bindMember<"m_value", &LooseItem::m_value>(g_looseItemClass);
}

void Packet::reflectRegister()
{
    bindMember<"m_itemCount", &Packet::m_itemCount>(g_packetClass);
    bindMember<"m_valueCount", &Packet::m_valueCount>(g_packetClass);
    bindMember<"m_linkCount", &Packet::m_linkCount>(g_packetClass);
    g_packetClass.addFlags(PClassDescriptor::SerializeUnpacked);
}

void PackedPacket::reflectRegister()
{
    g_packedPacketClass.addFlags(kChildrenPacked);
}

void LoosePacket::reflectRegister() {}

void Crate::reflectRegister()
{
    bindMember<"m_packetCount", &Crate::m_packetCount>(g_crateClass);
}

class PHeaderClassVisitorsTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&g_itemClass, &g_looseItemClass, &g_packetClass, &g_packedPacketClass,
                               &g_loosePacketClass, &g_crateClass});
        memset(m_storage, 0, sizeof m_storage);
        m_targets[0].m_id = 100;
        m_targets[1].m_id = 200;
    }

    // Two items (the second with one tag), three values and three links, the middle one null.
    template <class P>
    P& buildPacket(void* place, uint32_t items = 2, uint32_t values = 3, uint32_t links = 3)
    {
        P& packet = *new (place) P;
        packet.m_itemCount = items;
        packet.m_valueCount = values;
        packet.m_linkCount = links;
        const PacketPlaces at = placesOf(packet);
        for (uint32_t i = 0; i < items; ++i) {
            PacketItem& item = *new (&at.items[i]) PacketItem;
            item.m_id = 0x01020304u + i;
            item.m_weight = 1.5f + float(i);
            item.m_tagCount = i;
            item.m_tags = i ? m_tags : nullptr;
            item.m_next = &m_targets[i];
        }
        const uint16_t valueList[3] = {0x1122, 0x3344, 0x5566};
        std::copy(valueList, valueList + std::min(values, 3u), at.values);
        PacketItem* const linkList[3] = {&m_targets[0], nullptr, &m_targets[1]};
        std::copy(linkList, linkList + std::min(links, 3u), at.links);
        return packet;
    }

    // The stored image of an item: values only, pointers and padding zero.
    static Bytes itemImage(const PacketItem& item, bool swap)
    {
        Bytes image(sizeof(PacketItem), 0);
        const uint32_t words[3] = {item.m_id, std::bit_cast<uint32_t>(item.m_weight), item.m_tagCount};
        for (int i = 0; i < 3; ++i) {
            const uint32_t word = swap ? __builtin_bswap32(words[i]) : words[i];
            memcpy(image.data() + 4 * i, &word, 4);
        }
        return image;
    }

    static void append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    static void appendZeros(Bytes& bytes, size_t count) { bytes.insert(bytes.end(), count, 0); }

    static Bytes valueBytes(bool swap)
    {
        return swap ? Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66} : Bytes{0x22, 0x11, 0x44, 0x33, 0x66, 0x55};
    }

    Bytes save(const PClassDescriptor& headerClass, Packet& object, bool swap, PResult expected = PE_OK,
               uint32_t capacity = 512)
    {
        std::vector<uint8_t> block(capacity);
        PStreamWriterMemory writer(block.data(), capacity);
        EXPECT_EQ(saveHeaderClassChildren(PClassLayoutInterface::getDefault(), writer, m_state,
                                          static_cast<PBase*>(&object), headerClass, swap, m_arrayBytes),
                  expected);
        block.resize(writer.getPosition());
        return block;
    }

    void* base(PBase& object) { return &object; }

    alignas(16) uint8_t m_storage[512];
    PacketItem m_targets[2];
    uint64_t m_tags[1] = {0x0102030405060708ull};
    RecordingSaveState m_state;
    PByteArray m_arrayBytes;
};

const PClassLayoutInterface& layout() { return PClassLayoutInterface::getDefault(); }

} // namespace

TEST_F(PHeaderClassVisitorsTest, MeasuringFindsTheEndsInMemoryAndInTheStoredLayout)
{
    Packet& packet = buildPacket<Packet>(m_storage);
    PFindHeaderClassEndVisitor end(layout(), base(packet), g_packetClass);
    g_packetClass.initialiseFromHeader(base(packet), end);
    // Items 16..80, values 88..94, link slots 96..120, all from the packet's start.
    EXPECT_EQ(end.getLayoutStart(), reinterpret_cast<uintptr_t>(m_storage) + 12);
    EXPECT_EQ(end.getFurthestMemoryEnd(), reinterpret_cast<uintptr_t>(placesOf(packet).end));
    EXPECT_EQ(end.getFurthestMemoryEnd(), reinterpret_cast<uintptr_t>(m_storage) + 120);
    EXPECT_EQ(end.getStoredChildrenSize(), 108u);
    EXPECT_EQ(end.getRunningLayoutSize(), 96u) << "64 item bytes, 6 value bytes, 2 padding, 24 slot bytes";
    EXPECT_FALSE(end.hasMoved());
    EXPECT_FALSE(end.isPacked());

    // Declared packed, the gap before the values is a block out of its running place.
    PackedPacket& packed = buildPacket<PackedPacket>(m_storage);
    PFindHeaderClassEndVisitor packedEnd(layout(), base(packed), g_packedPacketClass);
    g_packedPacketClass.initialiseFromHeader(base(packed), packedEnd);
    EXPECT_TRUE(packedEnd.isPacked());
    EXPECT_TRUE(packedEnd.hasMoved());
    EXPECT_EQ(packedEnd.getRunningLayoutSize(), 96u);
}

TEST_F(PHeaderClassVisitorsTest, NestedHeaderChildrenAreMeasuredBehindTheirParentsLastChild)
{
    auto& crate = *new (m_storage) Crate;
    buildPacket<Packet>(packetOf(crate));
    PFindHeaderClassEndVisitor end(layout(), base(crate), g_crateClass);
    g_crateClass.initialiseFromHeader(base(crate), end);
    // The packet sits at 4; its children end at 120 as before.
    EXPECT_EQ(end.getFurthestMemoryEnd(), reinterpret_cast<uintptr_t>(m_storage) + 120);
    EXPECT_EQ(end.getStoredChildrenSize(), 116u);
    EXPECT_EQ(end.getRunningLayoutSize(), 12u + 96u);
}

TEST_F(PHeaderClassVisitorsTest, AChildClassNotMarkedUnpackedIsReportedOncePerVisitAndStillSaved)
{
    CapturingSink sink;
    LoosePacket& loose = buildPacket<LoosePacket>(m_storage, 2, 0, 0);
    const char* text = "Serializing class VisitLooseItem not marked with PLINTH_SET_SERIALIZE_UNPACKED() in a header class.\n";

    PFindHeaderClassEndVisitor end(layout(), base(loose), g_loosePacketClass);
    g_loosePacketClass.initialiseFromHeader(base(loose), end);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Detail);
    EXPECT_EQ(sink.m_lines[0].text, text);

    PGatherHeaderClassFixupsVisitor fixups(layout(), m_state, base(loose), g_loosePacketClass);
    g_loosePacketClass.initialiseFromHeader(base(loose), fixups);
    EXPECT_EQ(sink.m_lines.size(), 2u);
    ASSERT_EQ(m_state.m_childRecords.size(), 1u);
    EXPECT_EQ(m_state.m_childRecords[0].type, &g_looseItemClass);

    sink.m_lines.clear();
    Packet& packet = buildPacket<Packet>(m_storage);
    PFindHeaderClassEndVisitor marked(layout(), base(packet), g_packetClass);
    g_packetClass.initialiseFromHeader(base(packet), marked);
    EXPECT_TRUE(sink.m_lines.empty());
}

TEST_F(PHeaderClassVisitorsTest, FixupGatheringRecordsBlocksWhereTheyAreStoredAndOnePointerFixupPerLink)
{
    struct Case {
        const PClassDescriptor* headerClass;
        uint32_t valuesOffset;
    };
    // Children at their places keep the gap; packed children follow one another.
    for (const Case& c : {Case{&g_packetClass, 88}, Case{&g_packedPacketClass, 80}}) {
        m_state = RecordingSaveState();
        Packet& packet = c.headerClass == &g_packetClass ? buildPacket<Packet>(m_storage)
                                                         : buildPacket<PackedPacket>(m_storage);
        const PacketPlaces at = placesOf(packet);
        PGatherHeaderClassFixupsVisitor fixups(layout(), m_state, base(packet), *c.headerClass);
        c.headerClass->initialiseFromHeader(base(packet), fixups);
        EXPECT_EQ(fixups.getResult(), PE_OK);

        ASSERT_EQ(m_state.m_childRecords.size(), 2u) << "no record for the link slots";
        const ChildRecordCall& items = m_state.m_childRecords[0];
        EXPECT_EQ(items.type, &g_itemClass);
        EXPECT_EQ(items.offset, 16u);
        EXPECT_EQ(items.flags, 0u);
        EXPECT_EQ(items.count, 2u);
        EXPECT_EQ(items.data, at.items);
        EXPECT_EQ(items.byteSize, 64u);
        const ChildRecordCall& values = m_state.m_childRecords[1];
        EXPECT_EQ(values.type, getTypeFor<unsigned short>());
        EXPECT_EQ(values.offset, c.valuesOffset);
        EXPECT_EQ(values.count, 3u);
        EXPECT_EQ(values.byteSize, 6u);

        ASSERT_EQ(m_state.m_childPointerFixups.size(), 2u);
        EXPECT_EQ(static_cast<const void*>(m_state.m_childPointerFixups[0].slot), &at.links[0]);
        EXPECT_EQ(m_state.m_childPointerFixups[0].elementIndex, 0u);
        EXPECT_EQ(static_cast<const void*>(m_state.m_childPointerFixups[1].slot), &at.links[2]);
        EXPECT_EQ(m_state.m_childPointerFixups[1].elementIndex, 2u);
        EXPECT_EQ(m_state.m_childPointerFixups[1].type, &g_itemClass);

        // Each item gets its array pass and then its pointer pass, with its index.
        std::vector<std::string> order;
        for (const MemberCall& call : m_state.m_calls) {
            if (call.member == "m_id")
                order.push_back(call.operation + std::to_string(call.elementIndex) +
                                (call.object == &at.items[call.elementIndex] ? "" : "?"));
        }
        EXPECT_EQ(order, (std::vector<std::string>{"arrays0", "pointers0", "arrays1", "pointers1"}));
    }
}

TEST_F(PHeaderClassVisitorsTest, FixupGatheringKeepsAFailureOfTheWriter)
{
    Packet& packet = buildPacket<Packet>(m_storage);
    m_state.m_pointerRule = [&](const PClassDataMember& member, PPointerFixupsWalk& walk) {
        if (member.hasName("m_next") && walk.m_elementIndex == 1)
            walk.m_result = PE_WRONG_TYPE;
    };
    PGatherHeaderClassFixupsVisitor members(layout(), m_state, base(packet), g_packetClass);
    g_packetClass.initialiseFromHeader(base(packet), members);
    EXPECT_EQ(members.getResult(), PE_WRONG_TYPE);

    m_state = RecordingSaveState();
    m_state.m_childPointerResult = PE_NOT_FOUND;
    PGatherHeaderClassFixupsVisitor links(layout(), m_state, base(packet), g_packetClass);
    g_packetClass.initialiseFromHeader(base(packet), links);
    EXPECT_EQ(links.getResult(), PE_NOT_FOUND);
}

TEST_F(PHeaderClassVisitorsTest, EmptyBlocksAndObjectsWithoutChildrenAddNoRecords)
{
    Packet& empty = buildPacket<Packet>(m_storage, 0, 0, 0);
    PGatherHeaderClassFixupsVisitor fixups(layout(), m_state, base(empty), g_packetClass);
    g_packetClass.initialiseFromHeader(base(empty), fixups);
    EXPECT_TRUE(m_state.m_childRecords.empty());
    EXPECT_TRUE(m_state.m_childPointerFixups.empty());
    EXPECT_TRUE(save(g_packetClass, empty, false).empty()) << "no bytes beyond the object's own image";

    Packet& noValues = buildPacket<Packet>(m_storage, 2, 0, 3);
    PFixupCounts counts{};
    uint32_t arrayBytes = 0;
    PCountFixupsForHeaderClassVisitor counter(m_state, counts, arrayBytes);
    g_packetClass.initialiseFromHeader(base(noValues), counter);
    EXPECT_EQ(counter.getChildBlockCount(), 1u);
}

TEST_F(PHeaderClassVisitorsTest, CountingAddsTheChildrensFixupsAndCountsStoredBlocks)
{
    m_state.m_countRule = [](const PClassDataMember& member, PCountFixupsWalk& walk) {
        auto* item = static_cast<PacketItem*>(static_cast<PBase*>(walk.m_object));
        if (member.hasName("m_next") && item->m_next)
            ++walk.m_counts.m_pointerFixups;
        if (member.hasName("m_tags") && item->m_tagCount) {
            ++walk.m_counts.m_arrayFixups;
            *walk.m_arrayBytes = uint32_t(alignUp(*walk.m_arrayBytes, 8)) + 8 * item->m_tagCount;
        }
    };
    Packet& packet = buildPacket<Packet>(m_storage);
    PFixupCounts counts{};
    uint32_t arrayBytes = 3;
    PCountFixupsForHeaderClassVisitor counter(m_state, counts, arrayBytes);
    g_packetClass.initialiseFromHeader(base(packet), counter);
    EXPECT_EQ(counts.m_pointerFixups, 4u) << "two non-null links and both items' m_next";
    EXPECT_EQ(counts.m_arrayFixups, 1u);
    EXPECT_EQ(arrayBytes, 16u);
    EXPECT_EQ(counter.getChildBlockCount(), 2u) << "items and values; link slots travel as fixups";
}

TEST_F(PHeaderClassVisitorsTest, GatheringFindsLinkTargetsAndWalksEveryItem)
{
    Packet& packet = buildPacket<Packet>(m_storage);
    PGatherHeaderClassObjectsVisitor gather(m_state);
    g_packetClass.initialiseFromHeader(base(packet), gather);
    ASSERT_EQ(m_state.m_gatheredObjects.size(), 2u);
    EXPECT_EQ(m_state.m_gatheredObjects[0].target, &m_targets[0]);
    EXPECT_EQ(m_state.m_gatheredObjects[1].target, &m_targets[1]);
    EXPECT_EQ(m_state.m_gatheredObjects[1].targetClass, &g_itemClass);
    const std::vector<MemberCall> calls = m_state.callsOf("objects");
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[4].member, "m_next");
    EXPECT_EQ(calls[4].object, &placesOf(packet).items[0]);
    EXPECT_EQ(calls[9].object, &placesOf(packet).items[1]);

    PGatherRequiredTypes types(m_state);
    g_packetClass.initialiseFromHeader(base(packet), types);
    EXPECT_EQ(m_state.m_requiredTypes,
              (std::vector<const PType*>{&g_itemClass, getTypeFor<unsigned short>(), &g_itemClass}));
}

TEST_F(PHeaderClassVisitorsTest, AlignmentRisesToTheItemsOutsideArraysAndReachesTheParentRecord)
{
    Packet& packet = buildPacket<Packet>(m_storage);
    PArrayAlignmentWalk list{{0, 0, nullptr}, nullptr, 4};
    PArrayAlignmentWalk result{{0, 0, nullptr}, &list, 0};
    PCalculateMaximumArrayAlignmentForHeaderClassVisitor alignment(result);
    g_packetClass.initialiseFromHeader(base(packet), alignment);
    EXPECT_EQ(result.m_maximum, 8u);
    EXPECT_EQ(list.m_maximum, 8u);

    auto& crate = *new (m_storage) Crate;
    buildPacket<Packet>(packetOf(crate));
    PArrayAlignmentWalk nested{{0, 0, nullptr}, nullptr, 0};
    PCalculateMaximumArrayAlignmentForHeaderClassVisitor crateAlignment(nested);
    g_crateClass.initialiseFromHeader(base(crate), crateAlignment);
    EXPECT_EQ(nested.m_maximum, 8u) << "found through the packet's own children";
}

TEST_F(PHeaderClassVisitorsTest, SavingKeepsStoredPlacesOrPacksAndWritesBothByteOrders)
{
    for (bool swap : {false, true}) {
        m_state = RecordingSaveState();
        Packet& packet = buildPacket<Packet>(m_storage);
        const PacketPlaces at = placesOf(packet);
        // At their places: 4 bytes up to the items, the 8-byte gap and 2 bytes of padding stay zero.
        Bytes expected;
        appendZeros(expected, 4);
        append(expected, itemImage(at.items[0], swap));
        append(expected, itemImage(at.items[1], swap));
        appendZeros(expected, 8);
        append(expected, valueBytes(swap));
        appendZeros(expected, 2 + 24);
        EXPECT_EQ(save(g_packetClass, packet, swap), expected) << swap;
        EXPECT_EQ(at.items[1].m_next, &m_targets[1]) << "the objects themselves are untouched";
        EXPECT_EQ(at.values[0], 0x1122);

        // Packed: the values follow the items, the gap is gone.
        PackedPacket& packed = buildPacket<PackedPacket>(m_storage);
        Bytes expectedPacked;
        appendZeros(expectedPacked, 4);
        append(expectedPacked, itemImage(at.items[0], swap));
        append(expectedPacked, itemImage(at.items[1], swap));
        append(expectedPacked, valueBytes(swap));
        appendZeros(expectedPacked, 2 + 24);
        EXPECT_EQ(save(g_packedPacketClass, packed, swap), expectedPacked) << swap;

        // Every item's members went through the writer's rule with the array bytes and the order.
        EXPECT_EQ(m_state.callsOf("save").size(), 2u * 2u * 5u);
        for (PByteArray* buffer : m_state.m_saveBuffers)
            EXPECT_EQ(buffer, &m_arrayBytes);
        for (bool swapped : m_state.m_saveSwaps)
            EXPECT_EQ(swapped, swap);
    }
}

TEST_F(PHeaderClassVisitorsTest, NestedHeaderChildrenAreSavedAtTheirPlacesBehindTheParent)
{
    auto& crate = *new (m_storage) Crate;
    Packet& packet = buildPacket<Packet>(packetOf(crate));
    const PacketPlaces at = placesOf(packet);
    Bytes expected = {2, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0};
    append(expected, itemImage(at.items[0], false));
    append(expected, itemImage(at.items[1], false));
    appendZeros(expected, 8);
    append(expected, valueBytes(false));
    appendZeros(expected, 2 + 24);

    std::vector<uint8_t> block(512);
    PStreamWriterMemory writer(block.data(), uint32_t(block.size()));
    ASSERT_EQ(saveHeaderClassChildren(layout(), writer, m_state, base(crate), g_crateClass, false, m_arrayBytes), PE_OK);
    block.resize(writer.getPosition());
    EXPECT_EQ(block, expected);
}

TEST_F(PHeaderClassVisitorsTest, TheNestedChildHoldingAnAddressIsFoundWhereTheTargetLayoutDescribesItsClass)
{
    // Target layouts describing the classes as the running program lays them out: one with the
    // items' class, one without it.
    const auto layoutOf = [](std::initializer_list<const PClassDescriptor*> classes, PByteArray& block,
                             PTargetPlatformLayout& layout) {
        PNamespaceBuilder builder;
        for (const PClassDescriptor* described : classes)
            builder.require(*described);
        ASSERT_EQ(builder.build(block), PE_OK);
        ASSERT_EQ(layout.build(block.getElements(), block.getCount()), PE_OK);
    };
    PByteArray fullBlock;
    PByteArray partBlock;
    PTargetPlatformLayout full(1, 0);
    PTargetPlatformLayout withoutItems(2, 0);
    layoutOf({&g_crateClass, &g_packetClass, &g_itemClass}, fullBlock, full);
    layoutOf({&g_crateClass, &g_packetClass}, partBlock, withoutItems);

    auto& crate = *new (m_storage) Crate;
    Packet& packet = buildPacket<Packet>(packetOf(crate));
    const PacketPlaces at = placesOf(packet);
    const auto* start = reinterpret_cast<const uint8_t*>(&crate);
    const auto offsetOf = [start](const void* address) { return uint32_t(static_cast<const uint8_t*>(address) - start); };
    const auto distance = [](const void* from, const void* to) {
        return int64_t(static_cast<const uint8_t*>(to) - static_cast<const uint8_t*>(from));
    };
    struct Case {
        const PTargetPlatformLayout* layout;
        uint32_t offset;
        const void* element;
        const char* member;
        int64_t memberOffset;
    };
    const Case cases[] = {
        // The crate's own child, and the children of that child, behind it.
        {&full, offsetOf(&packet.m_valueCount), &packet, "m_valueCount", distance(&packet, &packet.m_valueCount)},
        {&full, offsetOf(&at.items[1].m_weight) + 2, &at.items[1], "m_weight",
         distance(&at.items[1], &at.items[1].m_weight)},
        {&full, offsetOf(&at.items[0]), &at.items[0], "m_id", distance(&at.items[0], &at.items[0].m_id)},
        // Plain values, the gap before them and pointer slots hold no object.
        {&full, offsetOf(at.values + 1), nullptr, nullptr, 0},
        {&full, offsetOf(at.values) - 2, nullptr, nullptr, 0},
        {&full, offsetOf(at.links + 1), nullptr, nullptr, 0},
        // Items of a class the layout does not describe are not looked into.
        {&withoutItems, offsetOf(&at.items[1].m_weight), nullptr, nullptr, 0},
        {&withoutItems, offsetOf(&packet.m_linkCount), &packet, "m_linkCount", distance(&packet, &packet.m_linkCount)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        PFindNestedClassVisitor find(*c.layout, start, c.offset);
        g_crateClass.initialiseFromHeader(base(crate), find);
        EXPECT_EQ(find.getFoundElementStart(), reinterpret_cast<uintptr_t>(c.element));
        if (!c.element)
            continue;
        const PLoadedMember* entry = find.getFoundEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->m_name, c.member);
        EXPECT_EQ(find.getFoundEntryOffset(), c.memberOffset);
    }
}

TEST_F(PHeaderClassVisitorsTest, AWriteThatDoesNotFitFails)
{
    Packet& packet = buildPacket<Packet>(m_storage);
    save(g_packetClass, packet, false, PE_UNKNOWN_ERROR, 50);
    PackedPacket& packed = buildPacket<PackedPacket>(m_storage);
    save(g_packedPacketClass, packed, true, PE_UNKNOWN_ERROR, 50);
}
