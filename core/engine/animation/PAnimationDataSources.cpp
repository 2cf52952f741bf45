/*
 * Implements the data sources of an animation network: the clip and event controllers, the
 * blenders, the slot filter and the target blenders. For a source that is evaluated, the size
 * getters give the room its regions need, writePacket captures its current state in a packet, and
 * getKernel names the function that turns packet and inputs into slots. Sizes depend on the
 * animation set or the input count, so a source needs its set and inputs in place before it is
 * measured. The setters accept only inputs of the same set. The rest serves hierarchy walks and
 * registers members for reflection.
 */
#include "engine/animation/PAnimationDataSources.h"

#include <algorithm>
#include <new>
#include <span>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/animation/PAnimationClipKernel_local.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PAnimation {

// Nodes are stored 16-aligned.
template <class T, class Parent, template <class> class Kind = PClassDescriptorConcrete>
using PNodeDescriptor = PCompiledClassDescriptor<T, Parent, Kind, 16>;

PLINTH_CLASS_DESCRIPTOR(s_controllerDescriptor,
                        PNodeDescriptor<PAnimationController, PAnimationDataSource>("PAnimationController"));
PLINTH_CLASS_DESCRIPTOR(s_eventControllerDescriptor,
                        PNodeDescriptor<PAnimationEventController, PAnimationDataSource>("PAnimationEventController"));
// Marked abstract: this descriptor serves as the reflected parent of the two weighted kinds below.
PLINTH_CLASS_DESCRIPTOR(s_blenderDescriptor,
                        PNodeDescriptor<PAnimationBlenderController, PAnimationDataSource, PClassDescriptorAbstract>(
                            "PAnimationBlenderController"));
// The reflected parent is PAnimationBlenderController, although the C++ base is
// PAnimationWeightsBlenderController, which has no descriptor of its own.
PLINTH_CLASS_DESCRIPTOR(s_weightedBlenderDescriptor,
                        PNodeDescriptor<PAnimationWeightedBlenderController, PAnimationBlenderController>(
                            "PAnimationWeightedBlenderController"));
PLINTH_CLASS_DESCRIPTOR(s_additiveBlenderDescriptor,
                        PNodeDescriptor<PAnimationAdditiveBlenderController, PAnimationBlenderController>(
                            "PAnimationAdditiveBlenderController"));
// An element of the filter's m_deferredLoad array rather than a node, so it goes without the
// 16-byte alignment argument.
PLINTH_CLASS_DESCRIPTOR(s_deferredLoadDescriptor,
                        PCompiledClassDescriptor<PAnimationSlotFilterDeferredLoad>("PAnimationSlotFilterDeferredLoad"));
PLINTH_CLASS_DESCRIPTOR(s_slotFilterDescriptor,
                        PNodeDescriptor<PAnimationSlotFilter, PAnimationDataSource>("PAnimationSlotFilter"));
PLINTH_CLASS_DESCRIPTOR(s_targetBlenderDescriptor,
                        PNodeDescriptor<PAnimationTargetBlenderController, PAnimationDataSource>(
                            "PAnimationTargetBlenderController"));
PLINTH_CLASS_DESCRIPTOR(s_spuTargetBlenderDescriptor,
                        PNodeDescriptor<PAnimationSpuTargetBlenderController, PAnimationDataSource>(
                            "PAnimationSpuTargetBlenderController"));

using Children = std::initializer_list<PAnimationHierarchyNode*>;

namespace {

// Rounds up to a multiple of 16: 17 becomes 32, while 0 and 16 stay.
constexpr uint32_t align16(uint32_t bytes) { return (bytes + 15) & ~15u; }
constexpr uint32_t align4(uint32_t count) { return (count + 3) & ~3u; }

// The clip packet rounded to whole 16-byte lines.
constexpr uint32_t kClipPacketSize = align16(uint32_t(sizeof(PAnimationClipPacket)));

// The largest figure over the clips of the set; 0 without a set or clips.
template <class Figure>
uint32_t largestOverClips(const PAnimationSet* set, Figure figure)
{
    uint32_t largest = 0;
    // The set is tested in the loop condition, so a null set simply runs no iteration.
    for (uint32_t i = 0; set && i < set->getAnimationClipCount(); ++i) {
        if (const PAnimationClip* clip = set->getAnimationClip(i))
            largest = std::max(largest, figure(*clip));
    }
    return largest;
}

uint32_t setSlotCount(const PAnimationSet* set) { return set ? set->m_slotArrayIndices.getCount() : 0; }

} // namespace

// Membership matters beyond bookkeeping: the packet and scratch sizes are maxima over the set's
// clips, so a clip from elsewhere could need more room than was measured.
PResult PAnimationController::setAnimationClip(PAnimationClip* clip)
{
    if (!m_animationSet)
        return PE_INSUFFICIENT_DATA;
    if (!clip || !m_animationSet->containsAnimationClip(clip))
        return PE_NOT_FOUND;
    m_animationClip = clip;
    return PE_OK;
}

uint32_t PAnimationController::getPersistentSize() const
{
    // One cached key index per keyed channel, and every keyed channel feeds its own slot.
    return uint32_t(sizeof(uint32_t)) * setSlotCount(m_animationSet);
}

// Ten keyed channels give align16(62) + 160 + kClipPacketSize - 16, which is kClipPacketSize +
// 208. With none, align16(2) cancels the 16 and kClipPacketSize remains, so any clip of the set
// yields at least the size writePacket reports.
uint32_t PAnimationController::getPacketSize() const
{
    return largestOverClips(m_animationSet, [](const PAnimationClip& clip) {
        const uint32_t keyed = clip.getAnimationChannelCount();
        return align16(6 * keyed + 2) + 16 * keyed + kClipPacketSize - 16;
    });
}

// With 3 interpolation groups, 10 keyed and 4 constant channels: align4(3) = 4, then align16(2 *
// (4 + 20 + 8) + 8) = 80, and 80 + 2080 + 208 + 32 = 2400 bytes.
uint32_t PAnimationController::getScratchSize() const
{
    return largestOverClips(m_animationSet, [](const PAnimationClip& clip) {
        const uint32_t keyed = clip.getAnimationChannelCount();
        const uint32_t constant = clip.getAnimationConstantChannelCount();
        return align16(2 * (align4(clip.countInterpGroups()) + 2 * keyed + 2 * constant) + 8) + 208 * keyed +
               52 * constant + 32;
    });
}

// Every refusal comes before the first write, so a failed call leaves both packet and size as they
// were. The packet points at the clip's binding and constant channels instead of copying them;
// they must stay in place until the kernel has run.
PResult PAnimationController::writePacket(PAnimationNetworkInstance*, void* packet, void*, uint32_t& size) const
{
    if (!m_animationClip || !m_animationClip->m_binding)
        return PE_NOT_INITIALISED;
    float time = 0.0f;
    if (m_timeController) {
        if (const PResult result = m_timeController->getCheckedTime(time); result != PE_OK)
            return result;
    }
    const PAnimationClip& clip = *m_animationClip;
    const uint32_t constant = clip.getAnimationConstantChannelCount();
    // The empty braces zero the packet before its parts are filled in.
    auto* clipPacket = new (packet) PAnimationClipPacket{};
    // sampleClip adds this offset to the packet's address to find the payload.
    clipPacket->m_header = {uint32_t(offsetof(PAnimationClipPacket, m_payload)), 2, {0, 0}};
    clipPacket->m_binding = {clip.m_binding->m_spuBindingSize, clip.m_binding};
    clipPacket->m_constantChannels = {align16(uint32_t(sizeof(PAnimationConstantChannel)) * constant),
                                      clip.m_constantChannels.getElements()};
    // Both counts travel as 16 bits and must fit. sampleClip reads only the constant count from
    // here; it walks the keyed channels by the binding's group counts.
    clipPacket->m_payload = {time, uint16_t(clip.getAnimationChannelCount()), uint16_t(constant)};
    size = kClipPacketSize;
    return PE_OK;
}

PAnimationKernel PAnimationController::getKernel() const { return &sampleClip; }

namespace {

// What raiseEvent needs beyond the event itself, handed through the void pointer of fireEvents. It
// lives on the stack of raiseEvents, so it is valid only until that call returns.
struct EventCall {
    PAnimationNetworkInstance* m_instance;
    float m_previousTime;
    float m_currentTime;
};

void raiseEvent(const PAnimationEvent* event, void* user)
{
    const auto& call = *static_cast<const EventCall*>(user);
    call.m_instance->onAnimationEvent(event, call.m_previousTime, call.m_currentTime);
}

// Returns without touching the destination, since the event controller does its work in
// writePacket.
PResult producesNothing(PAnimationSlotArray*, const PAnimationSlotArray* const*, uint32_t, const void*, void*,
                        const PAnimationChunkContext&)
{
    return PE_OK;
}

} // namespace

// Events are raised here, while packets are written, not in the kernel. The size is set to 0
// first, so it holds on each return path.
PResult PAnimationEventController::writePacket(PAnimationNetworkInstance* instance, void*, void* persistent,
                                               uint32_t& size) const
{
    size = 0;
    if (!m_timeController || !m_animationEventList)
        return PE_OK;
    float time = 0.0f;
    // A refused time leaves the window where it was, so the next successful call covers the
    // skipped stretch as well.
    if (const PResult result = m_timeController->getCheckedTime(time); result != PE_OK)
        return result;
    auto& window = *static_cast<Window*>(persistent);
    window.m_currentTime = time;
    window.m_instance = instance;
    raiseEvents(instance, *m_animationEventList, window.m_previousTime, time, window.m_previousTime);
    // Moved only after the events are raised: going from 1.0 to 1.5, the call above still sees
    // 1.0, and the next window starts at 1.5. Moved earlier, the window would be empty.
    window.m_previousTime = time;
    return PE_OK;
}

// from and to choose the events; previousTime is only reported to the instance with each one.
PResult PAnimationEventController::raiseEvents(PAnimationNetworkInstance* instance, const PAnimationEventList& list,
                                               float from, float to, float previousTime)
{
    EventCall call{instance, previousTime, to};
    return list.fireEvents(from, to, &raiseEvent, &call);
}

PAnimationKernel PAnimationEventController::getKernel() const { return &producesNothing; }

// A 16-byte header, then the weights rounded up to 16 bytes: five weights take 20 bytes, rounded
// to 32, for 48 in all.
uint32_t PAnimationWeightsBlenderController::getPacketSize() const
{
    return align16(uint32_t(sizeof(float)) * m_sourceWeights.getCount()) + 16;
}

// The weights are copied, so a later setSourceWeight does not alter a packet already written.
// Padding after the last weight is left unwritten.
PResult PAnimationWeightsBlenderController::writePacket(PAnimationNetworkInstance*, void* packet, void*,
                                                        uint32_t& size) const
{
    new (packet) PAnimationPacketHeader{16, 0, {0, 0}};
    std::copy_n(m_sourceWeights.getElements(), m_sourceWeights.getCount(),
                reinterpret_cast<float*>(static_cast<uint8_t*>(packet) + 16));
    size = getPacketSize();
    return PE_OK;
}

namespace {

// Whether a parent of that set may take the source as an input.
PResult checkInput(const PAnimationSet* set, const PAnimationDataSource* source)
{
    if (!set)
        return PE_INSUFFICIENT_DATA;
    if (!source)
        return PE_NULL_POINTER;
    // Sets are compared by address. Kernels such as filterSlots and passThrough copy slot k to
    // slot k, which only makes sense when parent and input number their slots by the same set.
    return source->m_animationSet == set ? PE_OK : PE_NOT_FOUND;
}

// The input changes only on success. A null source is refused, so this cannot be used to detach an
// input.
PResult assignInput(const PAnimationSet* set, PAnimationDataSource*& input, PAnimationDataSource* source)
{
    const PResult result = checkInput(set, source);
    if (result == PE_OK)
        input = source;
    return result;
}

} // namespace

// The source is checked before the index, so when both are wrong the source's error is returned.
// setSourceCount must have made room first.
PResult PAnimationBlenderController::setSource(uint32_t index, PAnimationDataSource* source)
{
    if (const PResult result = checkInput(m_animationSet, source); result != PE_OK)
        return result;
    if (index >= m_sources.getCount())
        return PE_OUT_OF_RANGE;
    m_sources[index] = source;
    return PE_OK;
}

PResult PAnimationBlenderController::setSourceCount(uint32_t count)
{
    // The element type is spelled out because nullptr alone would make the template deduce two
    // different types.
    return resizeFilling<PAnimationDataSource*>(m_sources, count, nullptr);
}

// Inputs are resized before weights. Should the second step fail, the two arrays differ in length,
// which isWeighted allows for by treating an input without a weight as unweighted. Growing from
// two inputs to four adds two null inputs of weight 0.
PResult PAnimationWeightsBlenderController::setSourceCount(uint32_t count)
{
    if (const PResult result = PAnimationBlenderController::setSourceCount(count); result != PE_OK)
        return result;
    return resizeFilling(m_sourceWeights, count, 0.0f);
}

PResult PAnimationWeightsBlenderController::setSourceWeight(uint32_t index, float weight)
{
    if (index >= m_sourceWeights.getCount())
        return PE_OUT_OF_RANGE;
    // Stored as given: weights are neither clamped nor normalised here.
    m_sourceWeights[index] = weight;
    return PE_OK;
}

PResult PAnimationSingleInputSource::setAnimDataSource(PAnimationDataSource* source)
{
    return assignInput(m_animationSet, m_animDataSource, source);
}

bool PAnimationWeightsBlenderController::isWeighted(uint32_t input) const
{
    // The bounds test must come first, as the weights may be fewer than the inputs. The comparison
    // is exact, so a tiny weight counts, while -0.0 equals 0.0 and does not.
    return input < m_sourceWeights.getCount() && m_sourceWeights[input] != 0.0f;
}

// i numbers this blender's inputs and inputIndices[i] is that input's place in needed. With
// weights 0.5, 0 and 0.5 and indices 4, 7 and 2, places 4 and 2 are marked. Marks are only set,
// never cleared, so those made by other sources survive.
void PAnimationWeightedBlenderController::markNeededInputs(std::span<uint8_t> needed,
                                                           std::span<const uint32_t> inputIndices) const
{
    for (uint32_t i = 0; i < inputIndices.size(); ++i) {
        if (isWeighted(i) && inputIndices[i] < needed.size())
            needed[inputIndices[i]] = 1;
    }
}

// Differs from the weighted kind only in input 0, which is marked even at weight 0.
void PAnimationAdditiveBlenderController::markNeededInputs(std::span<uint8_t> needed,
                                                           std::span<const uint32_t> inputIndices) const
{
    for (uint32_t i = 0; i < inputIndices.size(); ++i) {
        if ((i == 0 || isWeighted(i)) && inputIndices[i] < needed.size())
            needed[inputIndices[i]] = 1;
    }
}

// One count word plus one word per slot, after a 16-byte header: 60 slots take 244 bytes, rounded
// to 256, for 272 in all.
uint32_t PAnimationSlotFilter::getPacketSize() const
{
    return align16(uint32_t(sizeof(uint32_t)) * setSlotCount(m_animationSet) + 4) + 16;
}

PResult PAnimationSlotFilter::writePacket(PAnimationNetworkInstance*, void* packet, void*, uint32_t& size) const
{
    // Never more entries than the packet has room for: the list may come from a cluster.
    const uint32_t blocked = std::min(m_slotBlockList.getCount(), setSlotCount(m_animationSet));
    new (packet) PAnimationPacketHeader{16, 0, {0, 0}};
    auto* words = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(packet) + 16);
    words[0] = blocked;
    std::copy_n(m_slotBlockList.getElements(), blocked, words + 1);
    // Reports the bytes in use, which the cap keeps within getPacketSize: 10 entries take 44
    // bytes, rounded to 48, plus 16.
    size = align16(uint32_t(sizeof(uint32_t)) * blocked + 4) + 16;
    return PE_OK;
}

namespace {

// Copies its input's chunk but for the blocked slots, merging the ascending list with the chunk.
PResult filterSlots(PAnimationSlotArray* destination, const PAnimationSlotArray* const* inputs, uint32_t inputCount,
                    const void* packet, void*, const PAnimationChunkContext& chunk)
{
    // Without an input the destination keeps whatever it held.
    if (!inputCount)
        return PE_OK;
    const auto* words = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(packet) +
                                                          static_cast<const PAnimationPacketHeader*>(packet)->m_payloadOffset);
    const uint32_t* entry = words + 1;
    const uint32_t* const end = entry + words[0];
    // Drops entries for earlier chunks, leaving entry at the first one not below this chunk's
    // first slot.
    while (entry != end && *entry < chunk.m_firstSlot)
        ++entry;
    // With first slot 8, four slots and the list 3, 9, 20: 3 is dropped above, k = 1 matches 9 and
    // is left unwritten, and the other three are copied. One pass suffices only because the list
    // is ascending without repeats; after a second 9 the cursor would stick and later blocked
    // slots would pass.
    for (uint32_t k = 0; k < chunk.m_slotCount; ++k) {
        if (entry != end && *entry == chunk.m_firstSlot + k)
            ++entry;
        else
            destination->m_slots[k] = inputs[0]->m_slots[k];
    }
    return PE_OK;
}

} // namespace

PAnimationKernel PAnimationSlotFilter::getKernel() const { return &filterSlots; }

// A linear search that does not rely on the list's order.
bool PAnimationSlotFilter::isSlotBlocked(uint32_t slotIndex) const
{
    const uint32_t* begin = m_slotBlockList.getElements();
    return std::find(begin, begin + m_slotBlockList.getCount(), slotIndex) != begin + m_slotBlockList.getCount();
}

PResult PAnimationSlotFilter::blockSlot(const PAnimationSlotListIndex& slot)
{
    const int32_t index = m_animationSet ? m_animationSet->findSlotListIndex(slot.m_animKeyType, slot.m_targetIndex) : -1;
    // A slot already listed is not added again, which keeps the list free of the repeats
    // filterSlots cannot handle.
    if (index < 0 || isSlotBlocked(uint32_t(index)))
        return PE_OK;
    if (m_slotBlockList.append(uint32_t(index)) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // append puts the new index at the end; sorting restores the ascending order the merge in
    // filterSlots depends on.
    std::sort(m_slotBlockList.getElements(), m_slotBlockList.getElements() + m_slotBlockList.getCount());
    return PE_OK;
}

PResult PAnimationSlotFilter::unblockSlot(const PAnimationSlotListIndex& slot)
{
    const int32_t index = m_animationSet ? m_animationSet->findSlotListIndex(slot.m_animKeyType, slot.m_targetIndex) : -1;
    uint32_t* begin = m_slotBlockList.getElements();
    const uint32_t count = m_slotBlockList.getCount();
    uint32_t* found = std::find(begin, begin + count, uint32_t(index));
    // The search above also runs for -1, converted to a huge unsigned value; index is tested
    // before found is used.
    if (index < 0 || found == begin + count)
        return PE_OK;
    *found = begin[count - 1];
    // The last entry has filled the gap, so order must be restored: removing 2 from 2, 5, 9 leaves
    // 9, 5, which sorts to 5, 9.
    std::sort(begin, begin + count - 1);
    // m_count holds the borrowed flag along with the count. The flag is carried over when the
    // count drops, or borrowed storage would read as owned; only an owned list is destroyed on
    // becoming empty.
    if (count == 1 && !m_slotBlockList.isBorrowed())
        m_slotBlockList.destroy();
    else
        m_slotBlockList.m_count = (m_slotBlockList.m_count & PArray<uint32_t>::kBorrowed) | (count - 1);
    return PE_OK;
}

PResult PAnimationSlotFilter::setAnimDataSource(PAnimationDataSource* source)
{
    return assignInput(m_animationSet, m_animDataSource, source);
}

// Neither packet nor persistent is touched, in keeping with a packet size of 0.
PResult PAnimationTargetBlenderController::writePacket(PAnimationNetworkInstance*, void*, void*, uint32_t& size) const
{
    size = 0;
    return PE_OK;
}

// The 4 stands for three key data types and the closing null. With 8-byte pointers, 60 slots take
// 64 * 8 = 512 bytes, plus the 16-byte header.
uint32_t PAnimationSpuTargetBlenderController::getPacketSize() const
{
    return align16(uint32_t(sizeof(void*)) * (setSlotCount(m_animationSet) + 4)) + 16;
}

namespace {

// Where a slot of an unbound target would go: a zeroed block no value is ever read from.
alignas(16) uint8_t s_unboundTarget[128];

// Copies the chunk's slots from the first input unchanged; without an input the destination is
// left as it was.
PResult passThrough(PAnimationSlotArray* destination, const PAnimationSlotArray* const* inputs, uint32_t inputCount,
                    const void*, void*, const PAnimationChunkContext& chunk)
{
    if (inputCount)
        std::copy_n(inputs[0]->m_slots, chunk.m_slotCount, destination->m_slots);
    return PE_OK;
}

} // namespace

PResult PAnimationSpuTargetBlenderController::writePacket(PAnimationNetworkInstance* instance, void* packet, void*,
                                                          uint32_t& size) const
{
    if (!instance)
        return PE_NULL_POINTER;
    new (packet) PAnimationPacketHeader{16, 0, {0, 0}};
    auto* table = reinterpret_cast<const void**>(static_cast<uint8_t*>(packet) + 16);
    const PAnimationKeyDataType* transforms[] = {&PAnimationKeyDataType::get(PAnimationKeyType::Rotation),
                                                 &PAnimationKeyDataType::get(PAnimationKeyType::Scale),
                                                 &PAnimationKeyDataType::get(PAnimationKeyType::Translation)};
    std::copy_n(transforms, 3, table);
    // Stepping past the key data types lets table[i] stand for set slot i.
    table += 3;
    const uint32_t slots = setSlotCount(m_animationSet);
    for (uint32_t i = 0; i < slots; ++i) {
        const PAnimationSlotListIndex& slot = m_animationSet->m_slotArrayIndices[i];
        // A slot may name a target beyond the instance's records; it then has no record and gets a
        // null entry.
        const PAnimationNetworkInstanceTarget* record = slot.m_targetIndex < instance->m_instanceTargetNodes.getCount()
                                                            ? &instance->m_instanceTargetNodes[slot.m_targetIndex]
                                                            : nullptr;
        // Key data types are told apart by address, so this holds only for the very objects
        // PAnimationKeyDataType::get returns.
        const bool transform = std::find(std::begin(transforms), std::end(transforms), slot.m_animKeyType) !=
                               std::end(transforms);
        // An unbound target gets the shared zero block if its size is below 128, the block's
        // length, and null otherwise. A target bound to memory gives its address for transform
        // slots only, and that address is the same for its rotation, scale and translation. Any
        // other binding gives null.
        table[i] = !record                                          ? nullptr
                   : record->m_kind == PE_ANIMATION_BOUND_NONE      ? (record->m_size < 128 ? s_unboundTarget : nullptr)
                   : record->m_kind == PE_ANIMATION_BOUND_MEMORY && transform ? record->m_address
                                                                              : nullptr;
    }
    // Entry slots + 3 counted from the table's start, the last one getPacketSize makes room for.
    table[slots] = nullptr;
    size = getPacketSize();
    return PE_OK;
}

PAnimationKernel PAnimationSpuTargetBlenderController::getKernel() const { return &passThrough; }

bool PAnimationController::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    // The braced list lasts until this statement ends, so walk must be finished with it on return.
    return walk(visitor, parent, Children{m_timeController});
}

bool PAnimationEventController::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_timeController});
}

// Null means either an index past the inputs or an input not yet set; getChildCount tells the two
// apart.
PAnimationHierarchyNode* PAnimationBlenderController::getChild(uint32_t index) const
{
    return index < m_sources.getCount() ? m_sources[index] : nullptr;
}

bool PAnimationBlenderController::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    // The span views m_sources directly, null inputs included, so the array must not be resized
    // during the walk.
    return walk(visitor, parent, std::span(m_sources.getElements(), m_sources.getCount()));
}

bool PAnimationSlotFilter::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_animDataSource});
}

bool PAnimationSingleInputSource::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_animDataSource});
}

namespace {

// Registers the parent ahead of the class whose members the caller binds.
template <class T, class Parent>
PClassDescriptor& beginRegistration()
{
    getClassDescriptorFor<Parent>().registerClass();
    return getClassDescriptorFor<T>();
}

} // namespace

// The classes the members point to are registered before the members are bound.
void PAnimationController::reflectRegister()
{
    using C = PAnimationController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    getClassDescriptorFor<PAnimationClip>().registerClass();
    getClassDescriptorFor<PTimeController>().registerClass();
    bindMember<"m_animationClip", &C::m_animationClip>(descriptor);
    bindMember<"m_timeController", &C::m_timeController>(descriptor);
}

void PAnimationEventController::reflectRegister()
{
    using C = PAnimationEventController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    getClassDescriptorFor<PAnimationEventList>().registerClass();
    getClassDescriptorFor<PTimeController>().registerClass();
    bindMember<"m_animationEventList", &C::m_animationEventList>(descriptor);
    bindMember<"m_timeController", &C::m_timeController>(descriptor);
}

void PAnimationBlenderController::reflectRegister()
{
    using C = PAnimationBlenderController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    getClassDescriptorFor<PArray<PAnimationDataSource*>>("PArray<PAnimationDataSource *>");
    bindMember<"m_sources", &C::m_sources>(descriptor);
}

namespace {

// Shared by both weighted kinds. m_sources is bound by the parent's registration, so only the
// weights are added here.
template <class C>
void registerWeightsBlender()
{
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationBlenderController>();
    getClassDescriptorFor<PArray<float>>("PArray<float>");
    // C is named explicitly because &C::m_sourceWeights has the type of a member of
    // PAnimationWeightsBlenderController, where it is declared, and would not identify the
    // reflected class.
    bindMember<"m_sourceWeights", &C::m_sourceWeights, C>(descriptor);
}

} // namespace

void PAnimationWeightedBlenderController::reflectRegister()
{
    registerWeightsBlender<PAnimationWeightedBlenderController>();
}

void PAnimationAdditiveBlenderController::reflectRegister()
{
    registerWeightsBlender<PAnimationAdditiveBlenderController>();
}

void PAnimationSlotFilterDeferredLoad::reflectRegister()
{
    using D = PAnimationSlotFilterDeferredLoad;
    // With no reflected parent to register first, the descriptor is used directly instead of
    // through beginRegistration.
    PClassDescriptor& descriptor = s_deferredLoadDescriptor;
    bindMember<"m_keyType", &D::m_keyType>(descriptor);
    bindMember<"m_nodeName", &D::m_nodeName>(descriptor);
}

void PAnimationSlotFilter::reflectRegister()
{
    using C = PAnimationSlotFilter;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    // The element class is registered ahead of the array type that holds it.
    getClassDescriptorFor<PAnimationSlotFilterDeferredLoad>().registerClass();
    getClassDescriptorFor<PArray<uint32_t>>("PArray<PUInt32>");
    getClassDescriptorFor<PArray<PAnimationSlotFilterDeferredLoad>>("PArray<PAnimationSlotFilterDeferredLoad>");
    bindMember<"m_slotBlockList", &C::m_slotBlockList>(descriptor);
    bindMember<"m_animDataSource", &C::m_animDataSource>(descriptor);
    bindMember<"m_deferredLoad", &C::m_deferredLoad>(descriptor);
}

namespace {

// Binds the inherited input as a member of each target blender, since PAnimationSingleInputSource
// is not reflected; C is passed for the same reason as in registerWeightsBlender.
template <class C>
void registerSingleInputSource()
{
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    bindMember<"m_animDataSource", &C::m_animDataSource, C>(descriptor);
}

} // namespace

void PAnimationTargetBlenderController::reflectRegister()
{
    registerSingleInputSource<PAnimationTargetBlenderController>();
}

void PAnimationSpuTargetBlenderController::reflectRegister()
{
    registerSingleInputSource<PAnimationSpuTargetBlenderController>();
}

} // namespace Plinth::PAnimation
