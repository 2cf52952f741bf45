#include "engine/serialization/PObjectConversion_local.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <emmintrin.h>
#include <span>
#include <utility>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PLoadedNamespace.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization::PBinary {

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

void clearAddressWords(const PClassDescriptor& objectClass, uint8_t* base);

// A dynamic array's elements lie behind an address unless the class keeps a single element in
// the array's own word. Either way the count and the address live in the class that declares the
// array (a string, an engine array or a shared array), so that part of the object goes back to its
// default, empty bytes: only the array fixups give it elements.
void clearDynamicArray(const PClassDescriptor& owner, const PClassDataMemberArray& array, uint8_t* base)
{
    if ((array.m_flags & PClassDataMember::StoredInObject) && array.getElementCount(base) == 1) {
        auto* element = static_cast<uint8_t*>(array.getElements(base));
        const PType* elementType = array.getElementType();
        const PClassDescriptor* elementClass = elementType ? elementType->asClassDescriptor() : nullptr;
        if (array.m_flags & PClassDataMember::IsPointer)
            memset(element, 0, sizeof(void*));
        else if (elementClass)
            clearAddressWords(*elementClass, element + elementClass->getOffsetToBaseInAllocatedBlock());
        return;
    }
    uint8_t* block = base - owner.getOffsetToBaseInAllocatedBlock();
    if (const unsigned char* defaults = owner.getDefaultBuffer())
        memcpy(block, defaults, owner.getSize());
    else
        memset(array.getAddress(base), 0, sizeof(void*));
}

// Walks the words of a running object that hold addresses, by their offsets from the object's
// base: pointer members (fixed runs included) go to onPointers(at, bytes), dynamic arrays to
// onDynamicArray(owner, array, ownerBaseAt); embedded objects, engine arrays and shared arrays are
// walked through their own members. Stops, answering false, as soon as a callback answers false.
template <class OnPointers, class OnDynamicArray>
bool walkAddressWords(const PClassDescriptor& objectClass, int64_t baseAt, OnPointers&& onPointers,
                      OnDynamicArray&& onDynamicArray)
{
    for (const PClassDescriptor* owner = &objectClass; owner; owner = owner->getParent()) {
        for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
            const int64_t at = baseAt + member->m_offset - member->m_classDescriptor->getOffsetToBase();
            if (member->getArrayKind() == PClassDataMember::DynamicArray) {
                if (!onDynamicArray(*owner, *member->asArray(), baseAt))
                    return false;
                continue;
            }
            if (member->m_flags & PClassDataMember::IsPointer) {
                if (!onPointers(at, uint32_t(member->getFixedCount() * sizeof(void*))))
                    return false;
                continue;
            }
            const PClassDescriptor* memberClass = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
            if (!memberClass)
                continue;
            for (uint32_t i = 0; i < member->getFixedCount(); ++i) {
                if (!walkAddressWords(*memberClass,
                                      at + int64_t(i) * memberClass->getSize() + memberClass->getOffsetToBaseInAllocatedBlock(),
                                      onPointers, onDynamicArray))
                    return false;
            }
        }
    }
    return true;
}

// Every word of a running object that holds an address (pointers, the counts and addresses of
// arrays, strings' texts) is left null or empty, whatever the stored bytes said; fixups alone set
// them. Driven by the running class, so a stored class that names another one cannot slip stored
// bytes into such a word. Words no member describes keep the class's default bytes.
void clearAddressWords(const PClassDescriptor& objectClass, uint8_t* base)
{
    walkAddressWords(
        objectClass, 0,
        [base](int64_t at, uint32_t bytes) {
            memset(base + at, 0, bytes);
            return true;
        },
        [base](const PClassDescriptor& owner, const PClassDataMemberArray& array, int64_t ownerAt) {
            clearDynamicArray(owner, array, base + ownerAt);
            return true;
        });
}

uint32_t storedCount(const PMemberEntry& entry) { return std::max<uint32_t>(entry.m_elementCount, 1); }

// One stored object's readable bytes and one running object's bytes, for the whole run.
struct Run {
    const uint8_t* m_source;
    uint32_t m_sourceStride;
    uint32_t m_sourceSize;
    uint8_t* m_target;
    uint32_t m_targetStride;
    uint32_t m_targetSize;
    uint32_t m_count;
};

void copyMember(const PLoadedMember& member, const Run& run, int64_t sourceAt, int64_t targetAt)
{
    const uint8_t* source = run.m_source + sourceAt;
    uint8_t* target = run.m_target + targetAt;
    switch (member.m_copy) {
    case PMemberCopy::Skip:
        return;
    case PMemberCopy::Byte:
        for (uint32_t i = 0; i < run.m_count; ++i)
            target[size_t(i) * run.m_targetStride] = source[size_t(i) * run.m_sourceStride];
        return;
    case PMemberCopy::Block:
        for (uint32_t i = 0; i < run.m_count; ++i)
            memcpy(target + size_t(i) * run.m_targetStride, source + size_t(i) * run.m_sourceStride, member.m_copySize);
        return;
    case PMemberCopy::Element: {
        const PConversionRun conversion{run.m_count, int32_t(run.m_sourceStride), int32_t(run.m_targetStride), 1};
        const uint32_t elements = std::min(storedCount(member.m_entry), member.m_runtime->getFixedCount());
        const uint32_t targetSize = member.m_runtime->getSize(nullptr);
        for (uint32_t e = 0; e < elements; ++e) {
            member.m_converter(source + size_t(e) * member.m_entry.m_elementSize, target + size_t(e) * targetSize,
                               conversion, PMemberPair{0, 0});
        }
        return;
    }
    }
}

// Where a class's members lie inside the stored image and the running block of the object that
// embeds it: offsets from the start of each, and the bytes readable or writable from there.
struct Frame {
    int64_t m_sourceAt;
    int64_t m_sourceSize;
    int64_t m_targetAt;
    int64_t m_targetSize;
};

// Hands every member copy of `top` and of its stored parents to `visit` (member, source offset,
// target offset; offsets from the start of each stored image and each running object block).
template <class Visit>
void forEachMemberCopy(const PLoadedClass& top, const PClassDescriptor& topRuntime, const Frame& frame, Visit& visit)
{
    const int64_t targetBase = topRuntime.getOffsetToBaseInAllocatedBlock();
    for (const PLoadedClass* part = &top; part; part = part->m_super) {
        if (!part->m_runtime || !topRuntime.isTypeOf(*part->m_runtime))
            continue;
        const int64_t partAt = part->partOffsetIn(top);
        for (uint32_t i = 0; i < part->m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = part->m_members[i];
            const PClassDataMember* runtime = member.m_runtime;
            if (!runtime || !member.m_type || !holdsValueInPlace(member.m_entry) || runtime->isHeldThroughPointer() ||
                !topRuntime.isTypeOf(*runtime->m_classDescriptor))
                continue;
            const int64_t sourceAt = partAt + member.m_entry.m_offset;
            const int64_t sourceEnd = sourceAt + int64_t(member.m_entry.m_elementSize) * storedCount(member.m_entry);
            const int64_t targetAt = targetBase - runtime->m_classDescriptor->getOffsetToBase() + runtime->m_offset;
            const int64_t targetEnd = targetAt + int64_t(runtime->getExtent(nullptr));
            if (sourceAt < 0 || sourceEnd > frame.m_sourceSize || targetAt < 0 || targetEnd > frame.m_targetSize)
                continue;
            const PClassDescriptor* memberClass = member.m_type->asClassDescriptor();
            if (memberClass || (runtime->m_type && runtime->m_type->asClassDescriptor())) {
                // An embedded object: converted member by member, element by element.
                if (member.m_type != runtime->m_type || !member.m_typeClass)
                    continue;
                const uint32_t elements = std::min(storedCount(member.m_entry), runtime->getFixedCount());
                for (uint32_t e = 0; e < elements; ++e) {
                    const Frame inner{frame.m_sourceAt + sourceAt + int64_t(e) * member.m_entry.m_elementSize,
                                      member.m_entry.m_elementSize,
                                      frame.m_targetAt + targetAt + int64_t(e) * memberClass->getSize(),
                                      memberClass->getSize()};
                    forEachMemberCopy(*member.m_typeClass, *memberClass, inner, visit);
                }
                continue;
            }
            visit(member, frame.m_sourceAt + sourceAt, frame.m_targetAt + targetAt);
        }
    }
}

// A byte range of a running object block.
struct Span {
    uint32_t m_at;
    uint32_t m_size;
};

// A short list kept inline: the plans below are made once per run of objects, so they must cost
// no allocation; a class that needs more falls back to the member-by-member path.
template <class T, uint32_t Capacity>
struct InlineList {
    T m_items[Capacity];
    uint32_t m_count = 0;
    bool m_overflowed = false;

    void append(const T& item)
    {
        if (m_count == Capacity)
            m_overflowed = true;
        else
            m_items[m_count++] = item;
    }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_count; }
};

// The address words of a running class, as spans to empty in every object: found once per run by
// the walk clearAddressWords makes. False when the class has dynamic arrays (their clearing
// depends on each object) or too many spans: such objects are cleared one by one.
bool collectAddressWords(const PClassDescriptor& objectClass, int64_t baseAt, InlineList<Span, 32>& spans)
{
    const bool spansOnly = walkAddressWords(
        objectClass, baseAt,
        [&spans](int64_t at, uint32_t bytes) {
            spans.append({uint32_t(at), bytes});
            return true;
        },
        [](const PClassDescriptor&, const PClassDataMemberArray&, int64_t) { return false; });
    return spansOnly && !spans.m_overflowed;
}

struct PlannedCopy {
    const PLoadedMember* m_member;
    int64_t m_sourceAt;
    int64_t m_targetAt;
};

// When every member copy moves bytes to the same place and the stored and running objects have
// the same size, the objects are copied whole; the bytes no member copy covers (padding, virtual
// table pointers, members the file lacks) then get the class's default bytes back. Answers the
// spans to restore, or false when the layouts differ.
bool findUncoveredSpans(const InlineList<PlannedCopy, 64>& copies, uint32_t size, InlineList<Span, 32>& uncovered)
{
    InlineList<Span, 64> covered;
    for (const PlannedCopy& copy : copies) {
        const PLoadedMember& member = *copy.m_member;
        if (member.m_copy == PMemberCopy::Skip)
            continue;
        if (member.m_copy == PMemberCopy::Element || copy.m_sourceAt != copy.m_targetAt)
            return false;
        covered.append({uint32_t(copy.m_targetAt), member.m_copy == PMemberCopy::Byte ? 1u : member.m_copySize});
    }
    if (covered.m_overflowed)
        return false;
    std::sort(covered.m_items, covered.m_items + covered.m_count,
              [](const Span& a, const Span& b) { return a.m_at < b.m_at; });
    uint32_t reached = 0;
    for (const Span& span : covered) {
        if (span.m_at > reached)
            uncovered.append({reached, span.m_at - reached});
        reached = std::max(reached, span.m_at + span.m_size);
    }
    if (reached < size)
        uncovered.append({reached, size - reached});
    return !uncovered.m_overflowed;
}

// The spans the objects of a whole copy take from the class's default image (zero without one).
void restoreUncovered(const PClassDescriptor& runtimeClass, uint8_t* destination, uint32_t count,
                      const InlineList<Span, 32>& uncovered)
{
    const uint32_t size = runtimeClass.getSize();
    const unsigned char* defaults = runtimeClass.getDefaultBuffer();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* object = destination + size_t(i) * size;
        for (const Span& span : uncovered) {
            if (defaults)
                memcpy(object + span.m_at, defaults + span.m_at, span.m_size);
            else
                memset(object + span.m_at, 0, span.m_size);
        }
    }
}

// Every address word is emptied, whichever path filled the objects.
void emptyAddressWords(const PClassDescriptor& runtimeClass, uint8_t* destination, uint32_t count)
{
    const uint32_t size = runtimeClass.getSize();
    InlineList<Span, 32> addressWords;
    const uint32_t baseAt = runtimeClass.getOffsetToBaseInAllocatedBlock();
    if (collectAddressWords(runtimeClass, baseAt, addressWords)) {
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* object = destination + size_t(i) * size;
            for (const Span& span : addressWords)
                memset(object + span.m_at, 0, span.m_size);
        }
    } else {
        for (uint32_t i = 0; i < count; ++i)
            clearAddressWords(runtimeClass, destination + size_t(i) * size + baseAt);
    }
}

// The member copies of stored objects `sourceSize` bytes long into the record's running class,
// and whether they copy the objects whole (then with the spans left uncovered).
bool planCopies(const PLoadedClass& record, uint32_t sourceSize, InlineList<PlannedCopy, 64>& copies,
                InlineList<Span, 32>& uncovered)
{
    const uint32_t size = record.m_runtime->getSize();
    const Frame whole{0, sourceSize, 0, size};
    auto plan = [&copies](const PLoadedMember& member, int64_t sourceAt, int64_t targetAt) {
        copies.append({&member, sourceAt, targetAt});
    };
    forEachMemberCopy(record, *record.m_runtime, whole, plan);
    return !copies.m_overflowed && sourceSize == size && findUncoveredSpans(copies, size, uncovered);
}

void swapParts(const PLoadedClass& top, uint8_t* objects, uint32_t stride, uint32_t size, uint32_t count)
{
    for (const PLoadedClass* part = &top; part; part = part->m_super) {
        const int64_t partAt = part->partOffsetIn(top);
        for (uint32_t i = 0; i < part->m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = part->m_members[i];
            if (!member.m_type || !holdsValueInPlace(member.m_entry))
                continue;
            const int64_t at = partAt + member.m_entry.m_offset;
            const uint32_t elements = storedCount(member.m_entry);
            if (at < 0 || at + int64_t(member.m_entry.m_elementSize) * elements > size)
                continue;
            for (uint32_t e = 0; e < elements; ++e) {
                uint8_t* element = objects + at + size_t(e) * member.m_entry.m_elementSize;
                if (member.m_typeClass) {
                    swapParts(*member.m_typeClass, element, stride, member.m_entry.m_elementSize, count);
                } else if (member.m_entry.m_elementSize == member.m_type->getSize()) {
                    for (uint32_t k = 0; k < count; ++k)
                        member.m_type->endianSwap(element + size_t(k) * stride, true);
                }
            }
        }
    }
}

} // namespace

void convertObjects(const PLoadedClass& record, const uint8_t* source, uint32_t sourceStride, uint32_t sourceSize,
                    uint8_t* destination, uint32_t count)
{
    const PClassDescriptor& runtimeClass = *record.m_runtime;
    const uint32_t size = runtimeClass.getSize();
    const unsigned char* defaults = runtimeClass.getDefaultBuffer();
    const Run run{source, sourceStride, std::min(sourceSize, sourceStride), destination, size, size, count};

    InlineList<PlannedCopy, 64> copies;
    InlineList<Span, 32> uncovered;
    const bool whole = planCopies(record, run.m_sourceSize, copies, uncovered);
    if (whole && sourceStride == size) {
        memcpy(destination, source, size_t(count) * size);
        restoreUncovered(runtimeClass, destination, count, uncovered);
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            if (defaults)
                memcpy(destination + size_t(i) * size, defaults, size);
            else
                memset(destination + size_t(i) * size, 0, size);
        }
        if (copies.m_overflowed) {
            const Frame whole{0, run.m_sourceSize, 0, size};
            auto copyNow = [&run](const PLoadedMember& member, int64_t sourceAt, int64_t targetAt) {
                copyMember(member, run, sourceAt, targetAt);
            };
            forEachMemberCopy(record, runtimeClass, whole, copyNow);
        } else {
            for (const PlannedCopy& copy : copies)
                copyMember(*copy.m_member, run, copy.m_sourceAt, copy.m_targetAt);
        }
    }
    emptyAddressWords(runtimeClass, destination, count);
}

void linkObjectsToThemselves(const PClassDescriptor& runtimeClass, uint8_t* objects, uint32_t count)
{
    const unsigned char* defaults = runtimeClass.getDefaultBuffer();
    if (!defaults || !(runtimeClass.getFlags() & PClassDescriptor::NoDefaultConstructor))
        return;
    const uint32_t size = runtimeClass.getSize();
    // The image is constructed in the validation buffer and copied from there.
    const auto built = reinterpret_cast<uintptr_t>(runtimeClass.getValidationBuffer());
    const auto copied = reinterpret_cast<uintptr_t>(defaults);
    for (uint32_t at = 0; at + sizeof(uintptr_t) <= size; at += sizeof(uintptr_t)) {
        uintptr_t link;
        memcpy(&link, defaults + at, sizeof link);
        const uintptr_t image = link - built < size ? built : link - copied < size ? copied : 0;
        if (!image)
            continue;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* object = objects + size_t(i) * size;
            uintptr_t held;
            memcpy(&held, object + at, sizeof held);
            if (held != link)
                continue;
            const uintptr_t own = reinterpret_cast<uintptr_t>(object) + (link - image);
            memcpy(object + at, &own, sizeof own);
        }
    }
}

bool copiesWhole(const PLoadedClass& record, PWholeCopyFinish& finish)
{
    finish = PWholeCopyFinish();
    InlineList<PlannedCopy, 64> copies;
    InlineList<Span, 32> uncovered;
    if (!record.m_runtime || !planCopies(record, record.getStoredSize(), copies, uncovered))
        return false;
    const PClassDescriptor& runtimeClass = *record.m_runtime;
    const uint32_t size = runtimeClass.getSize();
    InlineList<Span, 32> addressWords;
    if (size % sizeof(uint64_t) || !collectAddressWords(runtimeClass, runtimeClass.getOffsetToBaseInAllocatedBlock(), addressWords))
        return true;
    // Default bytes first, then the address words over them, as restoreUncovered and
    // emptyAddressWords lay them down.
    const unsigned char* defaults = runtimeClass.getDefaultBuffer();
    const auto mend = [&](const Span& span, bool takesDefaults) {
        if (!span.m_size)
            return true;
        const uint64_t end = uint64_t(span.m_at) + span.m_size;
        if (end > size)
            return false;
        for (uint32_t wordAt = span.m_at & ~uint32_t(sizeof(uint64_t) - 1); wordAt < end; wordAt += sizeof(uint64_t)) {
            PWholeCopyFinish::Word* word = std::find_if(finish.m_words, finish.m_words + finish.m_wordCount,
                                                        [wordAt](const PWholeCopyFinish::Word& w) { return w.m_at == wordAt; });
            if (word == finish.m_words + finish.m_wordCount) {
                if (finish.m_wordCount == PWholeCopyFinish::kMaxWords)
                    return false;
                *word = {wordAt, ~uint64_t(0), 0};
                ++finish.m_wordCount;
            }
            // The span's bytes within this word, as a mask over the word as it lies in memory.
            const uint32_t from = std::max(span.m_at, wordAt) - wordAt;
            const uint32_t to = uint32_t(std::min<uint64_t>(end, wordAt + sizeof(uint64_t)) - wordAt);
            const uint64_t run = to - from == sizeof(uint64_t) ? ~uint64_t(0) : (uint64_t(1) << 8 * (to - from)) - 1;
            const uint64_t bytes = run << 8 * from;
            uint64_t value = 0;
            if (takesDefaults && defaults)
                memcpy(&value, defaults + wordAt, sizeof value);
            word->m_keep &= ~bytes;
            word->m_fill = (word->m_fill & ~bytes) | (value & bytes);
        }
        return true;
    };
    bool byWords = true;
    for (const Span& span : uncovered)
        byWords = byWords && mend(span, true);
    for (const Span& span : addressWords)
        byWords = byWords && mend(span, false);
    finish.m_byWords = byWords;
    // A run of lanes holds one object, or two when the size is an odd number of words.
    const uint32_t objectsPerRun = size % 16 ? 2 : 1;
    const uint32_t runWords = objectsPerRun * size / sizeof(uint64_t);
    if (!byWords || !runWords || runWords > 2 * PWholeCopyFinish::kMaxLanes)
        return true;
    std::fill(finish.m_laneKeep, finish.m_laneKeep + runWords, ~uint64_t(0));
    std::fill(finish.m_laneFill, finish.m_laneFill + runWords, 0);
    for (uint32_t object = 0; object < objectsPerRun; ++object) {
        for (const PWholeCopyFinish::Word& word : std::span(finish.m_words, finish.m_wordCount)) {
            const uint32_t at = (object * size + word.m_at) / sizeof(uint64_t);
            finish.m_laneKeep[at] = word.m_keep;
            finish.m_laneFill[at] = word.m_fill;
        }
    }
    finish.m_laneCount = runWords / 2;
    finish.m_objectsPerLaneRun = objectsPerRun;
    return true;
}

namespace {

// Masks every object's finished words; inline for a known count of words, whose masks then stay
// in registers.
inline void finishWords(const PWholeCopyFinish::Word* words, uint32_t wordCount, uint8_t* objects, uint32_t count,
                        size_t size)
{
    for (uint8_t* object = objects; object != objects + count * size; object += size) {
        for (uint32_t w = 0; w < wordCount; ++w) {
            uint64_t value;
            memcpy(&value, object + words[w].m_at, sizeof value);
            value = (value & words[w].m_keep) | words[w].m_fill;
            memcpy(object + words[w].m_at, &value, sizeof value);
        }
    }
}

template <uint32_t WordCount>
void finishWords(const PWholeCopyFinish::Word* stored, uint8_t* objects, uint32_t count, size_t size)
{
    PWholeCopyFinish::Word words[WordCount];
    std::copy(stored, stored + WordCount, words);
    if (std::any_of(words, words + WordCount, [](const PWholeCopyFinish::Word& word) { return word.m_keep != 0; })) {
        finishWords(words, WordCount, objects, count, size);
        return;
    }
    // No stored byte of these words stays: they are written without being read.
    for (uint8_t* object = objects; object != objects + count * size; object += size) {
        for (uint32_t w = 0; w < WordCount; ++w)
            memcpy(object + words[w].m_at, &words[w].m_fill, sizeof words[w].m_fill);
    }
}

} // namespace

void finishWholeCopies(const PLoadedClass& record, const PWholeCopyFinish& finish, uint8_t* objects, uint32_t count)
{
    const PClassDescriptor& runtimeClass = *record.m_runtime;
    if (!finish.m_byWords) {
        InlineList<PlannedCopy, 64> copies;
        InlineList<Span, 32> uncovered;
        if (planCopies(record, record.getStoredSize(), copies, uncovered))
            restoreUncovered(runtimeClass, objects, count, uncovered);
        emptyAddressWords(runtimeClass, objects, count);
        return;
    }
    const size_t size = runtimeClass.getSize();
    switch (finish.m_wordCount) {
    case 1:
        return finishWords<1>(finish.m_words, objects, count, size);
    case 2:
        return finishWords<2>(finish.m_words, objects, count, size);
    case 3:
        return finishWords<3>(finish.m_words, objects, count, size);
    case 4:
        return finishWords<4>(finish.m_words, objects, count, size);
    default:
        return finishWords(finish.m_words, finish.m_wordCount, objects, count, size);
    }
}

namespace {

// Copies whole runs of lanes, each lane keeping its masked stored bits and taking its fill; the
// lanes of a run are spelt out, so that their masks stay in registers.
template <size_t... Lane>
void copyLaneRuns(const PWholeCopyFinish& finish, const uint8_t* source, uint8_t* destination, size_t runCount,
                  std::index_sequence<Lane...>)
{
    const __m128i keep[] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(finish.m_laneKeep + 2 * Lane))...};
    const __m128i fill[] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(finish.m_laneFill + 2 * Lane))...};
    const auto copyLane = [&](size_t lane) {
        const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source) + lane);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination) + lane,
                         _mm_or_si128(_mm_and_si128(stored, keep[lane]), fill[lane]));
    };
    constexpr size_t runBytes = sizeof...(Lane) * sizeof(__m128i);
    for (const uint8_t* end = source + runCount * runBytes; source != end; source += runBytes, destination += runBytes)
        (copyLane(Lane), ...);
}

using LaneRunCopy = void (*)(const PWholeCopyFinish&, const uint8_t*, uint8_t*, size_t);

template <size_t... LaneCount>
constexpr std::array<LaneRunCopy, sizeof...(LaneCount)> laneRunCopies(std::index_sequence<LaneCount...>)
{
    return {[](const PWholeCopyFinish& finish, const uint8_t* source, uint8_t* destination, size_t runCount) {
        copyLaneRuns(finish, source, destination, runCount, std::make_index_sequence<LaneCount + 1>());
    }...};
}

// By lane count, from one lane.
constexpr auto kLaneRunCopies = laneRunCopies(std::make_index_sequence<PWholeCopyFinish::kMaxLanes>());

} // namespace

void copyWholeObjects(const PLoadedClass& record, const PWholeCopyFinish& finish, const uint8_t* source,
                      uint8_t* objects, uint32_t count)
{
    const size_t size = record.m_runtime->getSize();
    const size_t runCount = count / finish.m_objectsPerLaneRun;
    kLaneRunCopies[finish.m_laneCount - 1](finish, source, objects, runCount);
    // An object left over from the runs is copied and finished on its own.
    const size_t copied = runCount * finish.m_objectsPerLaneRun * size;
    if (copied != count * size) {
        memcpy(objects + copied, source + copied, size);
        finishWholeCopies(record, finish, objects + copied, 1);
    }
}

void swapStoredObjects(const PLoadedClass& record, uint8_t* objects, uint32_t stride, uint32_t size, uint32_t count)
{
    swapParts(record, objects, stride, std::min(size, stride), count);
}

PResult convertClusterHeader(const PLoadedNamespace& loadedNamespace, const uint8_t* stored, uint32_t storedSize,
                             bool swapped, PClusterHeader& header)
{
    const PLoadedClass* record = loadedNamespace.findClassRecord(getClassDescriptorFor<PClusterHeader>());
    if (!record)
        return PE_NOT_FOUND;
    auto* copy = static_cast<uint8_t*>(allocateBytes(std::max<uint32_t>(storedSize, 1)));
    if (!copy)
        return PE_OUT_OF_MEMORY;
    memcpy(copy, stored, storedSize);
    if (swapped)
        swapStoredObjects(*record, copy, storedSize, storedSize, 1);
    const uint32_t readable = std::min(storedSize, record->getStoredSize());
    convertObjects(*record, copy, std::max<uint32_t>(readable, 1), readable, reinterpret_cast<uint8_t*>(&header), 1);
    freeBytes(copy);
    return header.m_platformID == PlatformIDD3D11 ? PE_OK : PE_CORRUPT_DATA;
}

} // namespace Plinth::PSerialization::PBinary
