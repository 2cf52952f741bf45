/*
 * Finds the context variant of a draw in two steps: the effect's switches write a key into a stack
 * buffer, then a binary search looks for it among the stored keys. The position found is the
 * result, so the stored order must not change once shaders are indexed by it.
 */
#include "engine/rendering/effects/PEffect.h"

namespace Plinth::PRendering {

namespace {

// Key order: a shorter key first; keys of one length word by word as unsigned numbers.
int compareKeys(const PSharray<uint32_t>& stored, const uint32_t* key, uint32_t wordCount)
{
    const uint32_t count = stored.getCount();
    if (count != wordCount)
        return count < wordCount ? -1 : 1;
    const uint32_t* words = stored.getElements();
    // The first differing word decides, so 0 5 sorts before 1 0.
    for (uint32_t i = 0; i < count; ++i) {
        if (words[i] != key[i])
            return words[i] < key[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

int32_t PEffect::findVariant(const PContextKeyInputs& inputs) const
{
    if (m_contextVariantSwitches.getCount() == 0)
        return -1;
    uint32_t reserved = 0;
    for (uint32_t i = 0; i < m_contextSwitches.getCount(); ++i) {
        if (const PContextSwitch* contextSwitch = m_contextSwitches[i])
            reserved += contextSwitch->getKeyWordCount();
        // Tested after each addition and before any switch writes, since writeKey has no bound of
        // its own and would run past the buffer.
        if (reserved > kMaxContextKeyWords)
            return -1;
    }
    uint32_t key[kMaxContextKeyWords];
    uint32_t* cursor = key;
    // A switch that fails leaves a shorter key, which is looked up all the same.
    buildKey(inputs, cursor);
    return searchVariantKey(key, uint32_t(cursor - key));
}

PResult PEffect::buildKey(const PContextKeyInputs& inputs, uint32_t*& cursor) const
{
    for (uint32_t i = 0; i < m_contextSwitches.getCount(); ++i) {
        const PContextSwitch* contextSwitch = m_contextSwitches[i];
        if (!contextSwitch)
            continue;
        if (const PResult result = contextSwitch->writeKey(*this, inputs, cursor); result != PE_OK)
            return result;
    }
    return PE_OK;
}

int32_t PEffect::searchVariantKey(const uint32_t* key, uint32_t wordCount) const
{
    // Signed 64-bit bounds let high reach -1, for an empty list or a key below the first, and end
    // the loop.
    int64_t low = 0;
    int64_t high = int64_t(m_contextVariantSwitches.getCount()) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const int order = compareKeys(m_contextVariantSwitches[uint32_t(middle)].m_packedSwitches, key, wordCount);
        if (order == 0)
            return int32_t(middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

} // namespace Plinth::PRendering
