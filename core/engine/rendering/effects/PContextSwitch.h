#pragma once
// Context switches: named selectors of one aspect of a draw ("NUM_LIGHTS", "SKINNING_ENABLED"...)
// that pick an effect's context variant. Each switch an effect lists writes its words of the draw's
// context key; each can turn its words back into the defines its variant was compiled with. Every
// registered switch reserves its key words in one process-wide total, which bounds any key. Names
// no switch has make dynamic switches from the family's pools; those are made while clusters load
// and the registry is locked where it changes, since draws on other threads walk it meanwhile.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PEffect;
class PMeshInstance;
class PRendererBase;
class PMeshSegmentContext;
class PDrawContext;

// What a switch may read of one draw: the instance, the renderer's state, the segment's context
// (where the lights switch leaves the lights it chose) and the draw's own context (none for a
// plain draw).
struct PContextKeyInputs {
    const PMeshInstance* m_meshInstance = nullptr;
    const PRendererBase* m_renderContext = nullptr;
    PMeshSegmentContext* m_segmentContext = nullptr;
    const PDrawContext* m_drawInfo = nullptr;
};

class PContextSwitch : public PNamedSemantic<PContextSwitch> {
public:
    // Registered, reserving `keyWordCount` words, when the count is not 0, the name is given and no
    // registered switch has it exactly; otherwise unregistered with key word count 0.
    PContextSwitch(const char* name, uint32_t keyWordCount = 1, uint8_t value = 1, bool dynamic = false);
    // Leaves the registry and gives its key words back.
    ~PContextSwitch() override;

    // Appends the switch's words at the cursor and advances it. The base switch writes one word:
    // 1 when its value is not 0, else 0.
    virtual PResult writeKey(const PEffect& effect, const PContextKeyInputs& inputs, uint32_t*& cursor) const;
    // Appends every key this switch can write for the effect to `keys`, each a list of key words.
    // The base switch lists the one-word keys 0 and 1. PE_OUT_OF_MEMORY when a key cannot be added.
    virtual PResult enumerateKeys(const PEffect& effect, PArray<PArray<uint32_t>>& keys) const;
    // Reads the switch's words at the cursor, advances it and fills the define list. The base
    // switch reads one word v: 0 leaves the list alone, else the list becomes the one text
    // "-D<name>=<v>". PE_OUT_OF_MEMORY when a text or the list cannot be had.
    virtual PResult writeDefines(const uint32_t*& cursor, uint32_t wordCount, PArray<PString>& defines) const;

    // The registered switch of that exact name; the NoCase form ignores the case of ASCII letters.
    static PContextSwitch* findContextSwitch(const char* name) { return findByName(name); }
    static PContextSwitch* findContextSwitchNoCase(const char* name) { return findByNameIgnoringCase(name); }
    // findContextSwitchNoCase, else a new dynamic switch (one key word, value 1) made from the
    // pools. Null for a null name, a name that does not fit a 64-byte name block with its
    // terminator, or when memory runs out.
    static PContextSwitch* findOrCreateContextSwitch(const char* name);
    static PContextSwitch* findOrCreateByName(const char* name) { return findOrCreateContextSwitch(name); }
    // PE_INSUFFICIENT_DATA without a name, PE_DUPLICATE_NAME for a registered name; the key word
    // total is left alone.
    static PResult registerContextSwitch(PContextSwitch& contextSwitch);
    // Unlinks the switch when it is registered; PE_OK either way.
    static PResult unregister(PContextSwitch& contextSwitch);
    static PContextSwitch* getFirstContextSwitch() { return getFirst(); }
    // The key words of all registered switches: the longest key any effect can write.
    static uint32_t getContextKeyWordCount();
    // Destroys every dynamic switch (each leaves the registry) and frees both pools.
    static void releaseDynamicSwitches();
    static uint32_t getDynamicSwitchCount();

    uint32_t getKeyWordCount() const { return m_keyWordCount; }
    uint8_t getValue() const { return m_value; }
    bool isDynamic() const { return m_dynamic; }

    bool m_dynamic;
    uint32_t m_keyWordCount = 0;
    uint8_t m_value;

protected:
    // The one-word define of the base and level switches.
    PResult writeValueDefine(uint32_t value, PArray<PString>& defines) const;
};

// The lights that reach a draw, packed: the light count n in bits 0-3, then per light a 10-bit
// code (shadow index x 32 + light type index) from bit 4, in ceil((4 + 10n) / 32) words.
class PContextSwitchLights final : public PContextSwitch {
public:
    static constexpr uint32_t kMaxLights = 9;

    PContextSwitchLights();

    // The lights of the renderer the effect supports, with their shadow kinds: their count and
    // codes (shadow kind index x 32 + light type index), at most the effect's light count and the
    // segment context's slots. Two or more are taken in ascending code order, one in the
    // renderer's order; the segment context receives the lights taken (none taken leaves it).
    PResult writeKey(const PEffect& effect, const PContextKeyInputs& inputs, uint32_t*& cursor) const override;
    // Every key of 1 to the effect's light count lights of its supported types, each without
    // shadow or with a shadow kind its type supports, in ascending code order; then the key of no
    // light.
    PResult enumerateKeys(const PEffect& effect, PArray<PArray<uint32_t>>& keys) const override;
    PResult writeDefines(const uint32_t*& cursor, uint32_t wordCount, PArray<PString>& defines) const override;

    // The words a key of n lights takes.
    static constexpr uint32_t getKeyWords(uint32_t lightCount) { return (10 * lightCount + 35) / 32; }
    // Writes the codes of min(count, kMaxLights) lights, in the order given, and advances the cursor.
    static void packLightKey(const uint32_t* codes, uint32_t count, uint32_t*& cursor);
    // Reads a packed key: the light count, and the light type and shadow indices of each light
    // (as many as fit the arrays); advances the cursor.
    static uint32_t decodeLightKey(const uint32_t*& cursor, uint32_t* lightTypes, uint32_t* shadowTypes,
                                   uint32_t capacity);
};

// Bit fields of a key, least significant bit first; a field may continue into the next word.
uint32_t readKeyBits(const uint32_t* key, uint32_t bitOffset, uint32_t bitCount);
void writeKeyBits(uint32_t* key, uint32_t bitOffset, uint32_t bitCount, uint32_t value);

// The engine's other switches, in construction order after the lights switch.
enum class PContextSwitchKind : uint8_t {
    LODBlend,
    Instancing,
    ShaderLODLevel,
    ShaderOrthoCamera,
    Shader16BitIndices,
    ShaderSkinned,
    LowResParticles,
};

// One class per one-word engine switch; name and starting value come from the switch table.
// Their words: LODBlend 1 for an instance between two levels of detail while the renderer blends
// them; Instancing 1 for a draw with instancing data; ShaderLODLevel the draw's shader level, at
// most the effect's highest; ShaderOrthoCamera 1 for a camera whose projection keeps w (element
// (3, 3) at least 0.01); Shader16BitIndices 1 for a segment of 16-bit indices; ShaderSkinned 1 for
// a posed instance unless its segment has more than 80 bones or no skinnable vertices;
// LowResParticles its value. Those that read the draw write 0 without one, except ShaderSkinned.
template <PContextSwitchKind Kind>
class PContextSwitchOf final : public PContextSwitch {
public:
    PContextSwitchOf();
    PResult writeKey(const PEffect& effect, const PContextKeyInputs& inputs, uint32_t*& cursor) const override;
    // ShaderLODLevel lists one key per level the effect supports; the others list 0 and 1.
    PResult enumerateKeys(const PEffect& effect, PArray<PArray<uint32_t>>& keys) const override;
};

using PContextSwitchLODBlend = PContextSwitchOf<PContextSwitchKind::LODBlend>;
using PContextSwitchInstancing = PContextSwitchOf<PContextSwitchKind::Instancing>;
using PContextSwitchShaderLODLevel = PContextSwitchOf<PContextSwitchKind::ShaderLODLevel>;
using PContextSwitchShaderOrthoCamera = PContextSwitchOf<PContextSwitchKind::ShaderOrthoCamera>;
using PContextSwitchShader16BitIndices = PContextSwitchOf<PContextSwitchKind::Shader16BitIndices>;
using PContextSwitchShaderSkinned = PContextSwitchOf<PContextSwitchKind::ShaderSkinned>;
using PContextSwitchLowResParticles = PContextSwitchOf<PContextSwitchKind::LowResParticles>;

// The low-resolution particle pass turns its switch on and off around itself.
void setLowResParticlesEnabled(bool enabled);
// The engine's own "LOW_RES_PARTICLES" switch.
PContextSwitchLowResParticles& getLowResParticlesSwitch();

} // namespace PRendering

// "PContextSwitch"; finding a name no switch has makes one.
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PContextSwitch>();

} // namespace Plinth
