/*
 * Turns the state of one draw into key words, and key words back into compiler defines. A switch's
 * writeKey runs for a draw while enumerateKeys lists the keys in advance, so both must agree on
 * layout and order or a draw's key matches no stored variant. Writing and decoding share one
 * moving cursor, and each switch has to advance it by exactly its own words for the next one to
 * start in the right place. The registry and the running total of reserved words change together
 * under one recursive lock, on construction and destruction.
 */
#include "engine/rendering/effects/PContextSwitch.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/threads/PMutex.h"
#include "engine/core/vocabulary/PNamedSemanticPool.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/vocabulary/PStaticValues.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth {

namespace PRendering {

namespace {

// One row per engine switch. The value becomes the switch's starting m_value, but only
// LOW_RES_PARTICLES has its key word taken from it; the other kinds compute theirs from the draw.
struct ContextSwitchEntry {
    const char* name;
    uint8_t value;
};

// Indexed by PContextSwitchKind.
constexpr ContextSwitchEntry ContextSwitches[] = {
    {"LOD_BLEND", 1},
    {"INSTANCING_ENABLED", 1},
    {"SHADER_LOD_LEVEL", 1},
    {"ORTHO_CAMERA", 1},
    {"INDICES_16BIT", 1},
    {"SKINNING_ENABLED", 1},
    {"LOW_RES_PARTICLES", 0},
};

// Constant-initialised, so the static switches may add to it in any order.
uint32_t s_contextKeyWordCount = 0;

// Held recursively: making a dynamic switch registers it, and a switch the pool cannot keep is
// destroyed, both under the lock already.
class RegistryLock {
public:
    // Tied to scope, so the early returns in the constructor and in findOrCreateContextSwitch
    // release the lock too.
    RegistryLock() { mutex().lockRecursive(); }
    ~RegistryLock() { mutex().unlockRecursive(); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    // Built on first use by the first static switch's registration, and never destroyed: the
    // switches leave the registry in the exit handlers, after Wine has begun to tear the process
    // down, where closing the lock's event ends the process with a fault instead of its exit code.
    static PMutex& mutex()
    {
        static PMutex* const lock = new PMutex;
        // A second local static makes initialise run once, after the mutex exists and before the
        // first caller receives it.
        [[maybe_unused]] static const PResult initialised = lock->initialise();
        return *lock;
    }
};

} // namespace

// The base is built unlisted so that the switch enters the registry in this body, under the lock
// and together with its key words.
PContextSwitch::PContextSwitch(const char* name, uint32_t keyWordCount, uint8_t value, bool dynamic)
    : PNamedSemantic<PContextSwitch>(name, Unlisted{}), m_dynamic(dynamic), m_value(value)
{
    if (keyWordCount == 0)
        return;
    RegistryLock lock;
    // A refused registration leaves m_keyWordCount at 0, so the destructor later takes nothing off
    // the total.
    if (registerValue(*this) != PE_OK)
        return;
    s_contextKeyWordCount += keyWordCount;
    m_keyWordCount = keyWordCount;
}

PContextSwitch::~PContextSwitch()
{
    RegistryLock lock;
    unregisterValue(*this);
    // Takes off just what the constructor added: 3 for NUM_LIGHTS, 0 for a switch that was
    // refused.
    s_contextKeyWordCount -= m_keyWordCount;
    m_keyWordCount = 0;
}

// Ignores the draw. A dynamic switch is made with value 1, so it writes 1 for any draw unless its
// m_value is changed.
PResult PContextSwitch::writeKey(const PEffect&, const PContextKeyInputs&, uint32_t*& cursor) const
{
    *cursor++ = m_value != 0 ? 1 : 0;
    return PE_OK;
}

namespace {

// Appends a key of `count` words; PE_OUT_OF_MEMORY when it cannot be had.
PResult appendKey(PArray<PArray<uint32_t>>& keys, const uint32_t* words, uint32_t count)
{
    PArray<uint32_t> key(count);
    // The count tells whether the storage was had; it is checked before the copy, which would
    // otherwise write past the end.
    if (key.getCount() != count)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i)
        key[i] = words[i];
    return keys.append(key);
}

} // namespace

// Two keys are enough because writeKey reduces m_value to 0 or 1: a value of 7 still writes 1.
PResult PContextSwitch::enumerateKeys(const PEffect&, PArray<PArray<uint32_t>>& keys) const
{
    for (uint32_t value = 0; value < 2; ++value) {
        if (const PResult result = appendKey(keys, &value, 1); result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult PContextSwitch::writeDefines(const uint32_t*& cursor, uint32_t, PArray<PString>& defines) const
{
    // The cursor moves on even when the word is 0, since the next switch's words follow directly.
    const uint32_t value = *cursor++;
    return value ? writeValueDefine(value, defines) : PE_OK;
}

PResult PContextSwitch::writeValueDefine(uint32_t value, PArray<PString>& defines) const
{
    // A list that already has one entry is reused, which spares a resize when the same list is
    // filled repeatedly.
    if (defines.getCount() != 1 && defines.resizeDiscardingContents(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    char text[96];
    // A dynamic name has at most 63 characters, so the longest text is 2 + 63 + 1 + 10 digits +
    // terminator = 77 bytes. snprintf cuts a longer static name at the buffer's end.
    snprintf(text, sizeof text, "-D%s=%u", getName(), value);
    return defines[0].set(text);
}

namespace {

// Built on first use, after the static switches, so it is destroyed before them.
PNamedSemanticPool<PContextSwitch>& dynamicSwitches()
{
    static PNamedSemanticPool<PContextSwitch> pool("PContextSwitch");
    return pool;
}

} // namespace

PContextSwitch* PContextSwitch::findOrCreateContextSwitch(const char* name)
{
    // Held across both the search and the creation, so two threads asking for the same new name
    // cannot each make one.
    RegistryLock lock;
    if (PContextSwitch* known = findContextSwitchNoCase(name))
        return known;
    return dynamicSwitches().findOrCreate(name, 1u, uint8_t(1), true);
}

PResult PContextSwitch::registerContextSwitch(PContextSwitch& contextSwitch)
{
    RegistryLock lock;
    return registerValue(contextSwitch);
}

PResult PContextSwitch::unregister(PContextSwitch& contextSwitch)
{
    RegistryLock lock;
    return unregisterValue(contextSwitch);
}

void PContextSwitch::releaseDynamicSwitches()
{
    RegistryLock lock;
    // Pointers returned earlier by findOrCreateContextSwitch dangle after this, including those in
    // an effect's m_contextSwitches, so no such effect may be used for lookups afterwards.
    dynamicSwitches().releaseAll();
}

uint32_t PContextSwitch::getDynamicSwitchCount() { return dynamicSwitches().getCount(); }

uint32_t PContextSwitch::getContextKeyWordCount() { return s_contextKeyWordCount; }

// Collects the field bit by bit, so it may cross a word boundary: offset 24 with 10 bits reads
// bits 24-31 of word 0, then bits 0-1 of word 1 as the value's bits 8 and 9. bitCount may be at
// most 32.
uint32_t readKeyBits(const uint32_t* key, uint32_t bitOffset, uint32_t bitCount)
{
    uint32_t value = 0;
    for (uint32_t bit = 0; bit < bitCount; ++bit) {
        const uint32_t at = bitOffset + bit;
        value |= ((key[at / 32] >> (at % 32)) & 1u) << bit;
    }
    return value;
}

void writeKeyBits(uint32_t* key, uint32_t bitOffset, uint32_t bitCount, uint32_t value)
{
    for (uint32_t bit = 0; bit < bitCount; ++bit) {
        const uint32_t at = bitOffset + bit;
        const uint32_t mask = 1u << (at % 32);
        // Each bit is set or cleared on its own, so old contents of the field vanish while
        // neighbouring fields in the same word keep theirs.
        key[at / 32] = (value >> bit) & 1u ? key[at / 32] | mask : key[at / 32] & ~mask;
    }
}

PContextSwitchLights::PContextSwitchLights() : PContextSwitch("NUM_LIGHTS", 3) {}

void PContextSwitchLights::packLightKey(const uint32_t* codes, uint32_t count, uint32_t*& cursor)
{
    const uint32_t lights = count < kMaxLights ? count : kMaxLights;
    const uint32_t words = getKeyWords(lights);
    // Unused bits have to be 0 because keys are compared as whole words. Two lights fill 4 + 20 =
    // 24 bits, and bits 24-31 must not hold leftovers from the caller's buffer.
    for (uint32_t word = 0; word < words; ++word)
        cursor[word] = 0;
    writeKeyBits(cursor, 0, 4, lights);
    // Code 67 for light 0 lands in bits 4-13: type index 3 in the low five, shadow index 2 in the
    // high five, which is how decodeLightKey splits it.
    for (uint32_t j = 0; j < lights; ++j)
        writeKeyBits(cursor, 4 + 10 * j, 10, codes[j]);
    cursor += words;
}

uint32_t PContextSwitchLights::decodeLightKey(const uint32_t*& cursor, uint32_t* lightTypes, uint32_t* shadowTypes,
                                              uint32_t capacity)
{
    const uint32_t lights = readKeyBits(cursor, 0, 4);
    for (uint32_t j = 0; j < lights && j < capacity; ++j) {
        lightTypes[j] = readKeyBits(cursor, 4 + 10 * j, 5);
        shadowTypes[j] = readKeyBits(cursor, 9 + 10 * j, 5);
    }
    // Advances by the full key even when capacity cut the arrays short; the returned count may
    // then exceed the entries filled in.
    cursor += getKeyWords(lights);
    return lights;
}

PResult PContextSwitchLights::writeDefines(const uint32_t*& cursor, uint32_t, PArray<PString>& defines) const
{
    // The count field has four bits, so 15 is the most a key can state, even though packLightKey
    // stops at kMaxLights.
    uint32_t lightTypes[15];
    uint32_t shadowTypes[15];
    const uint32_t lights = decodeLightKey(cursor, lightTypes, shadowTypes, 15);
    // Room for the worst case, a type and a shadow define per light plus the count; the surplus is
    // cut off at the end.
    if (defines.getCount() != 2 * lights + 1 && defines.resizeDiscardingContents(2 * lights + 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t written = 0;
    char text[96];
    // The count is defined even when it is 0, unlike the one-word switches, which leave the list
    // alone for 0.
    snprintf(text, sizeof text, "-DNUM_LIGHTS=%u", lights);
    PResult result = defines[written++].set(text);
    for (uint32_t j = 0; j < lights && result == PE_OK; ++j) {
        const PLightType* type = PLightType::getByIndex(lightTypes[j]);
        if (type)
            snprintf(text, sizeof text, "-DLIGHTTYPE_%u=%s", j, type->getName());
        else
            snprintf(text, sizeof text, "-DLIGHTTYPE_");
        result = defines[written++].set(text);
        // Shadow index 0 means no shadow and gets no define, so later texts move up. Two lights of
        // which one casts a shadow give 4 texts in the 5 slots.
        if (shadowTypes[j] == 0 || result != PE_OK)
            continue;
        const PShadowCasterType* shadow = PShadowCasterType::getByIndex(shadowTypes[j]);
        if (shadow)
            snprintf(text, sizeof text, "-DSHADOWTYPE_%u=%s", j, shadow->getName());
        else
            snprintf(text, sizeof text, "-DSHADOWTYPE_");
        result = defines[written++].set(text);
    }
    if (result != PE_OK)
        return result;
    return defines.resize(written);
}

namespace {

// The lights switch's light code: the shadow kind's index (0 without a supported one) x 32 plus
// the light type's index.
uint32_t lightCode(uint32_t lightTypeIndex, uint32_t shadowIndex) { return shadowIndex * 32 + lightTypeIndex; }

// Bones a skinned segment may have for the shaders' palette.
constexpr uint32_t kMaxSkinnedBones = 80;

// Computes the single word of an engine switch from the draw. The bool results convert to 0 or 1,
// matching the keys the base enumerateKeys lists; only the shader level can go above 1.
uint32_t switchWord(PContextSwitchKind kind, const PEffect& effect, const PContextKeyInputs& inputs, uint8_t value)
{
    const PDrawContext* draw = inputs.m_drawInfo;
    const PMeshInstance* instance = inputs.m_meshInstance;
    const PGeometry::PMeshSegment* segment = draw ? draw->m_segment : nullptr;
    switch (kind) {
    case PContextSwitchKind::LODBlend:
        return instance && instance->m_lodLevel && inputs.m_renderContext && inputs.m_renderContext->isLODBlending() &&
               draw && draw->m_lodBlendValue != 0.0f && draw->m_lodBlendValue != 1.0f;
    case PContextSwitchKind::Instancing:
        return draw && draw->m_instancingData;
    case PContextSwitchKind::ShaderLODLevel: {
        // The test for 0 levels keeps the subtraction from wrapping. With 3 levels the highest is
        // 2, so a draw asking for level 5 writes 2.
        const uint32_t highest = effect.m_numSupportedShaderLODLevels ? effect.m_numSupportedShaderLODLevels - 1 : 0;
        return std::min(draw ? draw->m_shaderLODLevel : 0u, highest);
    }
    case PContextSwitchKind::ShaderOrthoCamera:
        // A perspective projection has 0 in this element and an orthographic one has 1; the small
        // threshold tolerates rounding.
        return draw && draw->m_camera && draw->m_camera->m_projectionMatrix.getElem(3, 3) >= 0.01f;
    case PContextSwitchKind::Shader16BitIndices:
        return segment && segment->m_indexData.m_type == PGeometry::kIndex16Type;
    case PContextSwitchKind::ShaderSkinned:
        if (!instance || instance->m_currentPose.getCount() == 0)
            return 0;
        // Without a segment the pose alone decides. With one, its bones must fit the palette, 80
        // still passing and 81 not, and it must carry the skinnable stream.
        return !segment || (segment->m_skinBones.getCount() <= kMaxSkinnedBones &&
                            segment->hasVertexStream(PGeometry::PRenderDataType::findStaticType("SkinnableVertex")));
    case PContextSwitchKind::LowResParticles:
        break;
    }
    return value != 0;
}

} // namespace

template <PContextSwitchKind Kind>
PContextSwitchOf<Kind>::PContextSwitchOf()
    : PContextSwitch(ContextSwitches[size_t(Kind)].name, 1, ContextSwitches[size_t(Kind)].value)
{
}

template <PContextSwitchKind Kind>
PResult PContextSwitchOf<Kind>::writeKey(const PEffect& effect, const PContextKeyInputs& inputs, uint32_t*& cursor) const
{
    *cursor++ = switchWord(Kind, effect, inputs, m_value);
    return PE_OK;
}

template <PContextSwitchKind Kind>
PResult PContextSwitchOf<Kind>::enumerateKeys(const PEffect& effect, PArray<PArray<uint32_t>>& keys) const
{
    // Decided at compile time per kind; only the level switch goes on to the loop below.
    if constexpr (Kind != PContextSwitchKind::ShaderLODLevel)
        return PContextSwitch::enumerateKeys(effect, keys);
    for (uint32_t level = 0; level < effect.m_numSupportedShaderLODLevels; ++level) {
        if (const PResult result = appendKey(keys, &level, 1); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Makes one pass over the renderer's lights, keeping the kSlots smallest codes sorted as it goes,
// then packs as many as the effect allows. Sorting makes the key independent of the order in which
// the renderer lists its lights, so fewer variants are needed.
PResult PContextSwitchLights::writeKey(const PEffect& effect, const PContextKeyInputs& inputs, uint32_t*& cursor) const
{
    // The lights with the smallest codes, in ascending order, and the first light that qualifies.
    constexpr uint32_t kSlots = PMeshSegmentContext::kLightSlotCount;
    const PLight* taken[kSlots] = {};
    uint32_t codes[kSlots] = {};
    uint32_t qualifying = 0;
    const PLight* firstLight = nullptr;
    uint32_t firstCode = 0;
    const PRendererBase* renderer = inputs.m_renderContext;
    const uint32_t lightCount = renderer ? renderer->getLightCount() : 0;
    for (uint32_t i = 0; i < lightCount; ++i) {
        const PLight* light = renderer->getLights()[i];
        if (!light || !light->m_lightType || !(effect.m_supportedLightMask & light->m_lightType->getMask()))
            continue;
        // A shadow kind the effect does not support becomes index 0 below: the light still counts,
        // but as one without shadow.
        const PShadowCasterType* shadow = light->m_shadowCaster ? light->m_shadowCaster->m_shadowCasterType : nullptr;
        const uint32_t shadowIndex =
            shadow && (effect.m_supportedShadowCasterMask & shadow->getMask()) ? shadow->getIndex() : 0;
        const uint32_t code = lightCode(light->m_lightType->getIndex(), shadowIndex);
        if (qualifying++ == 0) {
            firstLight = light;
            firstCode = code;
        }
        // Insertion into the sorted few; a later light of an equal code goes after the earlier.
        uint32_t at = std::min(qualifying - 1, kSlots);
        // Shifts larger codes up to open a gap. Codes 5, 3, 4 arriving in turn give 5, then 3 5,
        // then 3 4 5. The strict comparison is what keeps equal codes in arrival order.
        while (at > 0 && codes[at - 1] > code) {
            // Once the list is full, at starts one past its end, so the largest entry is dropped
            // instead of being moved out of bounds.
            if (at < kSlots) {
                codes[at] = codes[at - 1];
                taken[at] = taken[at - 1];
            }
            --at;
        }
        if (at < kSlots) {
            codes[at] = code;
            taken[at] = light;
        }
    }
    // The segment context has room for kSlots lights, whatever the effect allows.
    const uint32_t lights = std::min({qualifying, effect.m_maxLightCount, kSlots});
    if (lights == 0) {
        *cursor++ = 0;
        return PE_OK;
    }
    // With a limit of one, the renderer's first qualifying light wins over the one with the
    // smallest code.
    if (lights == 1) {
        taken[0] = firstLight;
        codes[0] = firstCode;
    }
    PMeshSegmentContext* context = inputs.m_segmentContext;
    // The context gets the lights in the same order as their codes in the key, so light j of the
    // variant is m_lights[j].
    if (context) {
        for (uint32_t j = 0; j < lights; ++j)
            context->m_lights[j] = taken[j];
        context->m_lightCount = lights;
    }
    packLightKey(codes, lights, cursor);
    return PE_OK;
}

PResult PContextSwitchLights::enumerateKeys(const PEffect& effect, PArray<PArray<uint32_t>>& keys) const
{
    // Light types by index; shadow kinds with "no shadow" first.
    const uint32_t lightTypeCount = effect.m_supportedLightTypes.getCount();
    PArray<const PLightType*> lightTypes(lightTypeCount);
    PArray<const PShadowCasterType*> shadows(effect.m_supportedShadowCasterTypes.getCount() + 1);
    if (lightTypes.getCount() != lightTypeCount || shadows.getCount() == 0)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < lightTypeCount; ++i)
        lightTypes[i] = effect.m_supportedLightTypes[i];
    // Fixes the order in which keys are listed, whatever order the effect names its light types
    // in.
    std::sort(lightTypes.getElements(), lightTypes.getElements() + lightTypeCount,
              [](const PLightType* a, const PLightType* b) { return a->getIndex() < b->getIndex(); });
    shadows[0] = nullptr;
    for (uint32_t i = 1; i < shadows.getCount(); ++i)
        shadows[i] = effect.m_supportedShadowCasterTypes[i - 1];

    const uint32_t pairs = lightTypeCount * shadows.getCount();
    const uint32_t maxLights = std::min(effect.m_maxLightCount, kMaxLights);
    // Zero pairs means no light types; the loop must then be skipped, since the first tuple would
    // already read an empty array.
    for (uint32_t k = 1; k <= maxLights && pairs; ++k) {
        // Duplicates are searched for only from here on, because keys with different light counts
        // differ in their lowest four bits.
        const uint32_t firstKey = keys.getCount();
        // Digits: k light digits then k shadow digits, the last varying fastest.
        uint32_t digits[2 * kMaxLights] = {};
        for (bool more = true; more;) {
            uint32_t codes[kMaxLights];
            bool valid = true;
            for (uint32_t j = 0; j < k && valid; ++j) {
                const PLightType* type = lightTypes[digits[j]];
                const PShadowCasterType* shadow = shadows[digits[k + j]];
                // Stops at the first pair that cannot exist; the codes left unset are not read, as
                // the tuple is dropped.
                valid = !shadow || PShadowCaster::isSupportedCombination(*type, *shadow);
                codes[j] = lightCode(type->getIndex(), shadow ? shadow->getIndex() : 0);
            }
            if (valid) {
                // Puts the codes in the order writeKey uses. Tuples that differ only in light
                // order, such as codes 1, 3 and 3, 1, become the same key, which the search below
                // then keeps once.
                std::sort(codes, codes + k);
                uint32_t key[3] = {};
                uint32_t* end = key;
                packLightKey(codes, k, end);
                const uint32_t words = uint32_t(end - key);
                bool known = false;
                for (uint32_t i = firstKey; i < keys.getCount() && !known; ++i)
                    known = keys[i].getCount() == words && std::equal(key, end, keys[i].getElements());
                if (!known) {
                    if (const PResult result = appendKey(keys, key, words); result != PE_OK)
                        return result;
                }
            }
            // Next tuple: the last digit first.
            more = false;
            // Counts like an odometer with two bases. For one light, two types and two shadow
            // entries the tuples run 00, 01, 10, 11; then both digits wrap to 0 and more stays
            // false, which ends the loop.
            for (uint32_t d = 2 * k; d-- > 0;) {
                const uint32_t base = d < k ? lightTypeCount : shadows.getCount();
                if (++digits[d] < base) {
                    more = true;
                    break;
                }
                digits[d] = 0;
            }
        }
    }
    const uint32_t none = 0;
    return appendKey(keys, &none, 1);
}

namespace {

// The position in this list is also the index used by get below, so inserting a type before the
// last one shifts it.
PStaticObjects<PContextSwitchLights, PContextSwitchLODBlend, PContextSwitchInstancing, PContextSwitchShaderLODLevel,
               PContextSwitchShaderOrthoCamera, PContextSwitchShader16BitIndices, PContextSwitchShaderSkinned,
               PContextSwitchLowResParticles>
    s_switches;

} // namespace

PContextSwitchLowResParticles& getLowResParticlesSwitch() { return s_switches.get<7>(); }

// The switch starts at 0, and the next key written for a draw picks up the new value.
void setLowResParticlesEnabled(bool enabled) { getLowResParticlesSwitch().m_value = enabled ? 1 : 0; }

} // namespace PRendering

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PContextSwitch>()
{
    static PNamedSemanticDescriptorForDynamicType<PRendering::PContextSwitch> descriptor("PContextSwitch");
    return descriptor;
}

} // namespace Plinth
