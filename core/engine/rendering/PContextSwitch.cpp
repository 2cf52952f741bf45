/*
 * Registers context switches, packs their state into the words of a context key and turns those
 * words back into shader compiler defines. A registered switch adds its words to one shared total
 * and takes them back when destroyed; changes to the registry run under one process-wide lock.
 * Writing and reading both advance a cursor that is passed from switch to switch, so a key must be
 * read in the order it was written. The light switch differs in that its length depends on the
 * number of lights.
 */
#include "engine/rendering/PContextSwitch.h"

#include <cstdio>

#include "engine/core/threads/PMutex.h"
#include "engine/core/vocabulary/PNamedSemanticPool.h"
#include "engine/core/vocabulary/PStaticValues.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PShadowCasterType.h"

namespace Plinth {

namespace PRendering {

namespace {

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
    RegistryLock() { mutex().lockRecursive(); }
    ~RegistryLock() { mutex().unlockRecursive(); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    // Built on first use: the first static switch's registration makes it, so it outlives them all.
    static PMutex& mutex()
    {
        static PMutex lock;
        // A static of its own, so that initialise runs once, on the first call, although every
        // RegistryLock comes through here.
        [[maybe_unused]] static const PResult initialised = lock.initialise();
        return lock;
    }
};

} // namespace

PContextSwitch::PContextSwitch(const char* name, uint32_t keyWordCount, uint8_t value, bool dynamic)
    : PNamedSemantic<PContextSwitch>(name, Unlisted{}), m_dynamic(dynamic), m_value(value)
{
    if (keyWordCount == 0)
        return;
    RegistryLock lock;
    if (registerValue(*this) != PE_OK)
        return;
    // Added to the total and stored together, after registration succeeded, so the destructor can
    // subtract the same number.
    s_contextKeyWordCount += keyWordCount;
    m_keyWordCount = keyWordCount;
}

PContextSwitch::~PContextSwitch()
{
    RegistryLock lock;
    unregisterValue(*this);
    s_contextKeyWordCount -= m_keyWordCount;
    m_keyWordCount = 0;
}

// Writes one word, 0 or 1: an m_value of 5 also becomes 1, so all enabled states share one key.
PResult PContextSwitch::writeKey(const PEffect&, const PContextKeyInputs&, uint32_t*& cursor) const
{
    *cursor++ = m_value != 0 ? 1 : 0;
    return PE_OK;
}

PResult PContextSwitch::writeDefines(const uint32_t*& cursor, uint32_t, PArray<PString>& defines) const
{
    // The cursor moves on even for 0, or the next switch would read this one's word. A 0 leaves
    // the defines as they were passed in.
    const uint32_t value = *cursor++;
    return value ? writeValueDefine(value, defines) : PE_OK;
}

PResult PContextSwitch::writeValueDefine(uint32_t value, PArray<PString>& defines) const
{
    if (defines.getCount() != 1 && defines.resizeDiscardingContents(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    char text[96];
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
    // Held across the lookup and the creation, so two threads asking for the same new name cannot
    // both make it.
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

// Pointers to dynamic switches obtained from findOrCreateContextSwitch must not be used after
// this.
void PContextSwitch::releaseDynamicSwitches()
{
    RegistryLock lock;
    dynamicSwitches().releaseAll();
}

uint32_t PContextSwitch::getDynamicSwitchCount() { return dynamicSwitches().getCount(); }

uint32_t PContextSwitch::getContextKeyWordCount() { return s_contextKeyWordCount; }

// Goes bit by bit because a field may straddle two words: the 10 bits of light 2 start at 4 + 10 *
// 2 = 24 and end at bit 33, in the second word. bitCount may be at most 32.
uint32_t readKeyBits(const uint32_t* key, uint32_t bitOffset, uint32_t bitCount)
{
    uint32_t value = 0;
    for (uint32_t bit = 0; bit < bitCount; ++bit) {
        const uint32_t at = bitOffset + bit;
        value |= ((key[at / 32] >> (at % 32)) & 1u) << bit;
    }
    return value;
}

// Clears bits as well as setting them and leaves neighbouring fields alone; bits of value above
// bitCount are dropped.
void writeKeyBits(uint32_t* key, uint32_t bitOffset, uint32_t bitCount, uint32_t value)
{
    for (uint32_t bit = 0; bit < bitCount; ++bit) {
        const uint32_t at = bitOffset + bit;
        const uint32_t mask = 1u << (at % 32);
        key[at / 32] = (value >> bit) & 1u ? key[at / 32] | mask : key[at / 32] & ~mask;
    }
}

PContextSwitchLights::PContextSwitchLights() : PContextSwitch("NUM_LIGHTS", 3) {}

void PContextSwitchLights::packLightKey(const uint32_t* codes, uint32_t count, uint32_t*& cursor)
{
    const uint32_t lights = count < kMaxLights ? count : kMaxLights;
    const uint32_t words = getKeyWords(lights);
    // Clears the unused bits after the last light too, so equal light lists give equal words
    // whatever the buffer held.
    for (uint32_t word = 0; word < words; ++word)
        cursor[word] = 0;
    // The count takes bits 0 to 3, then each light takes 10 bits. decodeLightKey reads the low 5
    // as the light type and the high 5 as the shadow type: code 67 (2 * 32 + 3) is light type 3
    // with shadow type 2.
    writeKeyBits(cursor, 0, 4, lights);
    for (uint32_t j = 0; j < lights; ++j)
        writeKeyBits(cursor, 4 + 10 * j, 10, codes[j]);
    cursor += words;
}

// Returns the stored count even when it exceeds capacity; only the first capacity elements are
// filled, but the cursor still passes the whole key.
uint32_t PContextSwitchLights::decodeLightKey(const uint32_t*& cursor, uint32_t* lightTypes, uint32_t* shadowTypes,
                                              uint32_t capacity)
{
    const uint32_t lights = readKeyBits(cursor, 0, 4);
    for (uint32_t j = 0; j < lights && j < capacity; ++j) {
        lightTypes[j] = readKeyBits(cursor, 4 + 10 * j, 5);
        shadowTypes[j] = readKeyBits(cursor, 9 + 10 * j, 5);
    }
    cursor += getKeyWords(lights);
    return lights;
}

PResult PContextSwitchLights::writeDefines(const uint32_t*& cursor, uint32_t, PArray<PString>& defines) const
{
    // 15 is the largest count the 4-bit field can hold.
    uint32_t lightTypes[15];
    uint32_t shadowTypes[15];
    const uint32_t lights = decodeLightKey(cursor, lightTypes, shadowTypes, 15);
    // Room for the light count and two defines per light. Two lights of which one has a shadow
    // type reserve 5 and write 4; the final resize cuts the rest.
    if (defines.getCount() != 2 * lights + 1 && defines.resizeDiscardingContents(2 * lights + 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t written = 0;
    char text[96];
    snprintf(text, sizeof text, "-DNUM_LIGHTS=%u", lights);
    PResult result = defines[written++].set(text);
    for (uint32_t j = 0; j < lights && result == PE_OK; ++j) {
        const PLightType* type = PLightType::getByIndex(lightTypes[j]);
        if (type)
            snprintf(text, sizeof text, "-DLIGHTTYPE_%u=%s", j, type->getName());
        else
            snprintf(text, sizeof text, "-DLIGHTTYPE_");
        result = defines[written++].set(text);
        // Shadow type 0 means no shadow define for this light.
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

template <PContextSwitchKind Kind>
PContextSwitchOf<Kind>::PContextSwitchOf()
    : PContextSwitch(ContextSwitches[size_t(Kind)].name, 1, ContextSwitches[size_t(Kind)].value)
{
}

namespace {

PStaticObjects<PContextSwitchLights, PContextSwitchLODBlend, PContextSwitchInstancing, PContextSwitchShaderLODLevel,
               PContextSwitchShaderOrthoCamera, PContextSwitchShader16BitIndices, PContextSwitchShaderSkinned,
               PContextSwitchLowResParticles>
    s_switches;

} // namespace

// 7 is the position of PContextSwitchLowResParticles in the type list of s_switches, counted from
// 0; a type inserted before it shifts the index.
void setLowResParticlesEnabled(bool enabled) { s_switches.get<7>().m_value = enabled ? 1 : 0; }

} // namespace PRendering

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PContextSwitch>()
{
    // Made on the first call, so static initialisers elsewhere can ask for it at any time.
    static PNamedSemanticDescriptorForDynamicType<PRendering::PContextSwitch> descriptor("PContextSwitch");
    return descriptor;
}

} // namespace Plinth
