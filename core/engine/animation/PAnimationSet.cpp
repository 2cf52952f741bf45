/*
 * Flattens the channels of all clips into sorted distinct targets and typed slots, then binds the
 * clips to that layout. compile sorts the channels so that equal targets are neighbours, gathers a
 * type mask and modes per target, sorts the slots by type and target, and builds per-type tables
 * from target to slot. Binding is given CompiledSlots, which finds a channel's target through
 * TargetLookup and reads its slot from the table. Editing the clip list touches neither targets
 * nor slots, so a changed set needs compiling again before its layout matches its clips.
 */
#include "engine/animation/PAnimationSet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/core/containers/PRedBlackTree.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_slotListIndexDescriptor,
                        PCompiledClassDescriptor<PAnimationSlotListIndex>("PAnimationSlotListIndex"));
PLINTH_CLASS_DESCRIPTOR(s_setDescriptor, PCompiledClassDescriptor<PAnimationSet>("PAnimationSet"));

namespace {

template <class T>
int32_t compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Objects and classes order by address.
uintptr_t address(const void* object) { return reinterpret_cast<uintptr_t>(object); }

// One channel met while compiling, in visit order.
struct MetChannel {
    const PAnimationChannelBase* channel = nullptr;
    // Breaks ties in the sort, since std::sort does not promise to keep equal elements in order.
    uint32_t order = 0;
};

// What compiling learns of one target: the key data types met for it, the mode of the last
// channel of each, and where its slots start in node-centric order.
struct TargetRecord {
    // Bit k stands for the key data type with dense index k.
    uint32_t mask = 0;
    int32_t modes[PAnimationKeyDataType::kCount] = {};
    uint32_t nodeCentricBase = 0;
    uint32_t met = 0;
};

// The lookup from a channel's target to its index in m_targets: a search tree over the targets,
// ordered by a key word (the name's hash mixed with the other fields) and then field by field, so
// that most comparisons end at the first word. A target without a name is looked up as "Un-named".
class TargetLookup {
public:
    // The nodes point at the elements of the array, so it must outlive the lookup and must not be
    // resized meanwhile.
    explicit TargetLookup(const PArray<PAnimationChannelTarget>& targets) : m_targets(targets)
    {
        const uint32_t count = targets.getCount();
        // Without node storage, find scans the targets instead.
        void* block = count ? allocateAligned(sizeof(Node) * count, alignof(Node)) : nullptr;
        if (!block)
            return;
        Node* nodes = static_cast<Node*>(block);
        std::uninitialized_default_construct_n(nodes, count);
        m_nodes.reset(nodes);
        for (uint32_t i = 0; i < count; ++i) {
            nodes[i].m_key = keyOf(targets[i]);
            nodes[i].m_index = int32_t(i);
            // A collision means that an equal key is already in the tree. Distinct targets can
            // still meet this way: one without a name and one named "Un-named", alike in the other
            // fields, give the same key.
            if (m_tree.insert<Order>(&nodes[i]))
                PError::report(PChannel::Error,
                               "Hash collision inserting animation set target lookup entry for animation target "
                               "with name '%s'\n",
                               nodes[i].m_key.name);
        }
    }

    // The target's index; -1 when the set has no such target.
    int32_t find(const PAnimationChannelTarget& target) const
    {
        if (m_nodes) {
            const PRedBlackTreeNode* node = m_tree.find<Order>(keyOf(target));
            return node ? static_cast<const Node*>(node)->m_index : -1;
        }
        for (uint32_t i = 0; i < m_targets.getCount(); ++i) {
            if (m_targets[i] == target)
                return int32_t(i);
        }
        return -1;
    }

private:
    struct Key {
        uint32_t keyWord;
        const PAnimationChannelTarget* target;
        const char* name;
    };
    struct Node : PRedBlackTreeNode {
        Key m_key{};
        int32_t m_index = -1;
    };
    static_assert(std::is_trivially_destructible_v<Node>, "the node block is freed without destroying its nodes");
    struct FreeBlock {
        void operator()(Node* block) const { deallocate(block); }
    };
    struct Order {
        using Key = TargetLookup::Key;
        static const Key& keyOf(const PRedBlackTreeNode& node) { return static_cast<const Node&>(node).m_key; }
        static int compare(const Key& a, const Key& b)
        {
            // Addresses are compared in full here, so two targets whose key words agree by chance
            // are still told apart; names are compared last, when the other fields are equal.
            const auto fields = [](const Key& key) {
                const PAnimationChannelTarget& t = *key.target;
                return std::tuple(key.keyWord, address(t.m_instanceObjectType), address(t.m_instanceObject),
                                  address(t.m_baseObjectType), address(t.m_baseObject), t.m_type, t.m_index);
            };
            if (const int32_t d = compareValues(fields(a), fields(b)))
                return d;
            return strcmp(a.name, b.name);
        }
    };

    // The name's hash XOR every other field taken as a 32-bit word, addresses by their low word.
    static uint32_t keyWord(const PAnimationChannelTarget& target)
    {
        // Cutting a 64-bit address to its low word may make different targets share a key word,
        // which costs only extra comparisons, as Order goes on to the full fields.
        const auto word = [](const void* object) { return uint32_t(address(object)); };
        return PType::hashName(nameOf(target)) ^ word(target.m_instanceObjectType) ^ word(target.m_instanceObject) ^
               word(target.m_baseObjectType) ^ word(target.m_baseObject) ^ uint32_t(target.m_type) ^ target.m_index;
    }
    static const char* nameOf(const PAnimationChannelTarget& target)
    {
        const char* name = target.getTargetName();
        return name ? name : "Un-named";
    }
    static Key keyOf(const PAnimationChannelTarget& target) { return {keyWord(target), &target, nameOf(target)}; }

    const PArray<PAnimationChannelTarget>& m_targets;
    // Declared before the tree, so that the tree is destroyed first and the nodes outlive it.
    std::unique_ptr<Node, FreeBlock> m_nodes;
    PRedBlackTree m_tree;
};

// The slot of a channel: its target's entry in the table of its key data type.
class CompiledSlots final : public PAnimationChannelSlots {
public:
    // Keeps references and a bare pointer to locals of compile, so it is usable only while that
    // call runs.
    CompiledSlots(const TargetLookup& lookup, const int32_t* tableStarts, const PArray<int16_t>& tables)
        : m_lookup(lookup), m_tableStarts(tableStarts), m_tables(tables)
    {
    }

    int16_t getSlot(const PAnimationChannelBase& channel) const override
    {
        // A negative start means that no channel of the set had this type; checking it first
        // spares the target search.
        if (!channel.m_keyType || m_tableStarts[channel.m_keyType->getIndex()] < 0)
            return -1;
        const int32_t target = m_lookup.find(channel);
        if (target < 0)
            return -1;
        // Each type's table holds one entry per target: with 5 targets, a type whose table starts
        // at 5 keeps the slot of target 2 in entry 7.
        return m_tables[uint32_t(m_tableStarts[channel.m_keyType->getIndex()]) + uint32_t(target)];
    }

private:
    const TargetLookup& m_lookup;
    const int32_t* m_tableStarts;
    const PArray<int16_t>& m_tables;
};

// Goes clip by clip, animated channels before constant ones, passing over null clips. compile runs
// it twice, first to count and then to fill an array of that size, so both runs must meet the same
// channels.
template <class Visit>
void forEachChannel(const PSharray<PAnimationClip*>& clips, Visit visit)
{
    for (uint32_t c = 0; c < clips.getCount(); ++c) {
        const PAnimationClip* clip = clips[c];
        if (!clip)
            continue;
        for (uint32_t i = 0; i < clip->getAnimationChannelCount(); ++i) {
            if (const PAnimationChannel* channel = clip->getAnimationChannel(i))
                visit(*channel);
        }
        for (uint32_t i = 0; i < clip->getAnimationConstantChannelCount(); ++i)
            visit(*clip->getAnimationConstantChannel(i));
    }
}

} // namespace

// A result of 0 is what makes two channels share a target, so both the grouping in compile and the
// order of m_targets rest on it. TargetLookup orders by its key word first, so its tree order says
// nothing about target indices.
int32_t PAnimationSet::compareTargets(const PAnimationChannelTarget& a, const PAnimationChannelTarget& b)
{
    const auto fields = [](const PAnimationChannelTarget& t) {
        return std::tuple(t.m_index, t.m_type, address(t.m_instanceObject), address(t.m_instanceObjectType),
                          address(t.m_baseObject), address(t.m_baseObjectType));
    };
    if (const int32_t d = compareValues(fields(a), fields(b)))
        return d;
    const char* nameA = a.getTargetName();
    const char* nameB = b.getTargetName();
    // false sorts before true, so a missing name comes first and two missing names are equal.
    if (!nameA || !nameB)
        return compareValues(nameA != nullptr, nameB != nullptr);
    const int32_t d = strcmp(nameA, nameB);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

PResult PAnimationSet::compile(PCluster& cluster)
{
    m_targets.destroy();

    // Every channel in visit order, then grouped by target with the visit order kept inside a group.
    uint32_t channelCount = 0;
    forEachChannel(m_animationClips, [&channelCount](const PAnimationChannelBase&) { ++channelCount; });
    PArray<MetChannel> met;
    if (met.resize(channelCount) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t order = 0;
    forEachChannel(m_animationClips, [&met, &order](const PAnimationChannelBase& channel) {
        met[order] = {&channel, order};
        ++order;
    });
    MetChannel* first = met.getElements();
    // Equal targets end up side by side, which is why comparing with the previous element is
    // enough below to find where a new target begins.
    std::sort(first, first + channelCount, [](const MetChannel& a, const MetChannel& b) {
        const int32_t d = compareTargets(*a.channel, *b.channel);
        return d != 0 ? d < 0 : a.order < b.order;
    });

    uint32_t targetCount = 0;
    for (uint32_t i = 0; i < channelCount; ++i)
        targetCount += (i == 0 || compareTargets(*met[i - 1].channel, *met[i].channel) != 0) ? 1 : 0;
    PArray<TargetRecord> records;
    if (m_targets.resize(targetCount) != PE_OK || records.resize(targetCount) != PE_OK) {
        m_targets.destroy();
        return PE_OUT_OF_MEMORY;
    }
    uint32_t target = 0;
    for (uint32_t i = 0; i < channelCount; ++i) {
        const PAnimationChannelBase& channel = *met[i].channel;
        if (i == 0 || compareTargets(*met[i - 1].channel, channel) != 0) {
            target = i == 0 ? 0 : target + 1;
            // Only the target part of the channel is copied, taken from the first channel of its
            // group.
            m_targets[target] = channel;
        }
        // A channel without a key data type still creates its target but adds no slot.
        if (channel.m_keyType) {
            records[target].mask |= 1u << channel.m_keyType->getIndex();
            // The channels of a group come in visit order, so a later one overwrites the mode, and
            // the last one met for this target and type decides it.
            records[target].modes[channel.m_keyType->getIndex()] = channel.m_interp;
        }
    }

    // Node-centric bases, then the slots in node-centric order.
    uint32_t slotCount = 0;
    uint32_t typesMet = 0;
    for (uint32_t t = 0; t < targetCount; ++t) {
        // Masks of binary 101 and 001 give the bases 0 and 2 and a slot count of 3.
        records[t].nodeCentricBase = slotCount;
        slotCount += uint32_t(std::popcount(records[t].mask));
        typesMet |= records[t].mask;
    }
    // One run of targetCount entries for each type met: 3 targets and 2 types take 6 entries.
    PArray<int16_t> tables;
    if (m_slotArrayIndices.resize(slotCount) != PE_OK ||
        tables.resize(targetCount * uint32_t(std::popcount(typesMet))) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // A target without a slot of a type has no slot there, also when the lookup hands a channel
    // the index of another target that collided with its own.
    std::fill_n(tables.getElements(), tables.getCount(), int16_t(-1));
    uint32_t slot = 0;
    for (uint32_t t = 0; t < targetCount; ++t) {
        for (uint32_t k = 0; k < PAnimationKeyDataType::kCount; ++k) {
            if (records[t].mask & (1u << k))
                m_slotArrayIndices[slot++] = PAnimationSlotListIndex(PAnimationKeyDataType::getByIndex(k),
                                                                     records[t].modes[k], t);
        }
    }
    PAnimationSlotListIndex* slots = m_slotArrayIndices.getElements();
    // Puts the slots of one type together, ordered by target inside. Each pair of type and target
    // was added once, so no two keys tie as long as target indices stay below 2^24, where the
    // type's part of the key begins.
    std::sort(slots, slots + slotCount,
              [](const PAnimationSlotListIndex& a, const PAnimationSlotListIndex& b) { return a.getKey() < b.getKey(); });

    // Each slot's place in node-centric order, and per key data type the slot of each target.
    int32_t tableStarts[PAnimationKeyDataType::kCount];
    std::fill_n(tableStarts, PAnimationKeyDataType::kCount, -1);
    int32_t nextTable = 0;
    for (uint32_t i = 0; i < slotCount; ++i) {
        TargetRecord& record = records[slots[i].m_targetIndex];
        // The entry at a node-centric place receives the sorted index of the slot that belongs
        // there, not its own. Say target 0 has types 0 and 2 and target 1 has type 0: the sorted
        // slots are (type 0, target 0), (type 0, target 1), (type 2, target 0), the bases are 0
        // and 2, and the re-indices become 0, 2, 1.
        slots[record.nodeCentricBase + record.met++].m_nodeCentricReIndex = i;
        const uint32_t k = slots[i].m_animKeyType->getIndex();
        // A table is claimed when the first slot of its type turns up, so types without slots keep
        // -1 and take no room.
        if (tableStarts[k] < 0) {
            tableStarts[k] = nextTable;
            nextTable += int32_t(targetCount);
        }
        tables[uint32_t(tableStarts[k]) + slots[i].m_targetIndex] = int16_t(i);
    }

    const TargetLookup lookup(m_targets);
    const CompiledSlots compiled(lookup, tableStarts, tables);
    for (uint32_t c = 0; c < m_animationClips.getCount(); ++c) {
        if (PAnimationClip* clip = m_animationClips[c])
            clip->bind(&cluster, compiled);
    }
    return PE_OK;
}

PResult PAnimationSet::appendAnimation(PAnimationClip* clip)
{
    if (!clip)
        return PE_NULL_POINTER;
    const uint32_t count = m_animationClips.getCount();
    if (const PResult result = m_animationClips.resize(count + 1); result != PE_OK)
        return result;
    m_animationClips[count] = clip;
    return PE_OK;
}

PAnimationClip* PAnimationSet::getAnimationClip(uint32_t index) const
{
    return index < m_animationClips.getCount() ? m_animationClips[index] : nullptr;
}

PResult PAnimationSet::setAnimationClip(uint32_t index, PAnimationClip* clip)
{
    if (!clip)
        return PE_NULL_POINTER;
    if (index >= m_animationClips.getCount())
        return PE_OUT_OF_RANGE;
    m_animationClips[index] = clip;
    return PE_OK;
}

int32_t PAnimationSet::indexOfAnimationClip(const PAnimationClip* clip, uint32_t first) const
{
    // Pointers are compared, so passing null finds a null entry. To look for a duplicate, search
    // again from the returned index plus one.
    for (uint32_t i = first; i < m_animationClips.getCount(); ++i) {
        if (m_animationClips[i] == clip)
            return int32_t(i);
    }
    return -1;
}

PAnimationClip* PAnimationSet::containsAnimationClip(const PAnimationClip* clip) const
{
    const int32_t index = indexOfAnimationClip(clip);
    return index < 0 ? nullptr : m_animationClips[uint32_t(index)];
}

PResult PAnimationSet::removeAnimationClip(const PAnimationClip* clip)
{
    const int32_t index = indexOfAnimationClip(clip);
    if (index < 0)
        return PE_NOT_FOUND;
    const uint32_t last = m_animationClips.getCount() - 1;
    // Removing B from A, B, C, D leaves A, D, C: the last clip changes its index, and a second
    // entry for the removed clip would stay in the set.
    std::swap(m_animationClips[uint32_t(index)], m_animationClips[last]);
    return m_animationClips.resize(last);
}

PAnimationClip* PAnimationSet::findAnimationClip(const char* name) const
{
    if (!name)
        return nullptr;
    // The exact pass covers the whole list before a partial match counts: "run" finds the clip of
    // that name at place 3 even when "run_fast" stands at place 0. An empty text is contained in
    // every name, so without an exact match it finds the first clip that has a name.
    for (bool exact : {true, false}) {
        for (uint32_t i = 0; i < m_animationClips.getCount(); ++i) {
            PAnimationClip* clip = m_animationClips[i];
            const char* clipName = clip ? clip->getName().getText() : nullptr;
            if (clipName && (exact ? strcmp(clipName, name) == 0 : strstr(clipName, name) != nullptr))
                return clip;
        }
    }
    return nullptr;
}

int32_t PAnimationSet::findSlotListIndex(const PAnimationKeyDataType* keyType, uint32_t targetIndex) const
{
    // The mode is passed as 0 because getKey leaves it out. A null type is looked up as the type
    // of index 0.
    const uint32_t key = PAnimationSlotListIndex(keyType, 0, targetIndex).getKey();
    for (uint32_t i = 0; i < m_slotArrayIndices.getCount(); ++i) {
        if (m_slotArrayIndices[i].getKey() == key)
            return int32_t(i);
    }
    return -1;
}

void PAnimationSlotListIndex::reflectRegister()
{
    PClassDescriptor& descriptor = s_slotListIndexDescriptor;
    using S = PAnimationSlotListIndex;
    bindMember<"m_animKeyType", &S::m_animKeyType>(descriptor);
    bindMember<"m_interp", &S::m_interp>(descriptor);
    bindMember<"m_targetIndex", &S::m_targetIndex>(descriptor);
    bindMember<"m_nodeCentricReIndex", &S::m_nodeCentricReIndex>(descriptor);
}

void PAnimationSet::reflectRegister()
{
    PClassDescriptor& descriptor = s_setDescriptor;
    using S = PAnimationSet;
    getClassDescriptorFor<PAnimationClip>().registerClass();
    getClassDescriptorFor<PAnimationChannelTarget>().registerClass();
    getClassDescriptorFor<PAnimationSlotListIndex>().registerClass();
    getClassDescriptorFor<PSharray<PAnimationClip*>>("PSharray<PAnimationClip *>");
    getClassDescriptorFor<PArray<PAnimationChannelTarget>>("PArray<PAnimationChannelTarget>");
    getClassDescriptorFor<PArray<PAnimationSlotListIndex>>("PArray<PAnimationSlotListIndex>");
    bindMember<"m_animationClips", &S::m_animationClips>(descriptor);
    bindMember<"m_targets", &S::m_targets>(descriptor);
    bindMember<"m_slotArrayIndices", &S::m_slotArrayIndices>(descriptor);
    bindMethod<"appendAnimation", &S::appendAnimation>(descriptor);
    bindMethod<"compile", &S::compile>(descriptor);
    bindMethod<"getAnimationClip", &S::getAnimationClip>(descriptor);
    bindMethod<"getAnimationClipCount", &S::getAnimationClipCount>(descriptor);
}

} // namespace Plinth::PAnimation
