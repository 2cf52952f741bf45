#pragma once
// Parameter buffers: a size word followed by one slot per shader parameter. A slot lies at its
// definition's `m_bufferLoc` offset with the low 13 bits of its size word as size, and is valid only
// when it starts at byte 4 or later and ends within the buffer's size; the operations here refuse
// or skip any other slot. `PParameterBuffer` holds a material's values: its header names the
// effect variant whose tweakable definitions lay it out (always a borrowed view of the variant's
// array), and its value area follows the header inside the same block.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"

namespace Plinth {
class PCluster;
class PIChildClassVisitor;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PRendering {

class PEffectVariant;
class PSamplerState;
class PShaderParameterCaptureBufferTexture2D;
class PShaderParameterCaptureBufferTexture3D;
class PShaderParameterCaptureBufferTextureCubeMap;

class PParameterBufferBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParameterBufferBase);

    static void reflectRegister();

    // The slot's address, or null when the slot is not valid.
    void* getShaderParameterData(const PShaderParameterDefinition& definition) const;
    // Copies the value into the slot: the slot's size, or the value's when that is smaller, so a
    // value never lends more bytes than it has. PE_NULL_POINTER for a null value, PE_OUT_OF_RANGE
    // for a slot that is not valid.
    template <class T>
    PResult setShaderParameterValue(const PShaderParameterDefinition& definition, const T* value)
    {
        return setShaderParameterBytes(definition, value, sizeof(T));
    }
    PResult setShaderParameterBytes(const PShaderParameterDefinition& definition, const void* value, uint32_t size);
    // Writes the sampler record {71, 0, sampler state, null} whatever the definition's code.
    PResult setSamplerStateParameter(const PShaderParameterDefinition& definition, PSamplerState* samplerState);
    // PE_INVALID_ARGUMENT unless the definition holds a 2D texture record (codes 19, 23, 24, 66,
    // 217 to 220) or, for the 3D setter, a 3D one (67); then as setShaderParameterValue.
    PResult setTexture2DParameter(const PShaderParameterDefinition& definition,
                                  const PShaderParameterCaptureBufferTexture2D* record);
    PResult setTexture3DParameter(const PShaderParameterDefinition& definition,
                                  const PShaderParameterCaptureBufferTexture3D* record);
    // The same for a cube map (68).
    PResult setTextureCubeMapParameter(const PShaderParameterDefinition& definition,
                                       const PShaderParameterCaptureBufferTextureCubeMap* record);
    // `count` components from the first component of element `element`, converted by the
    // definition's data type to or from floats. Nothing is read or written for a count of 0 or
    // less; PE_OUT_OF_RANGE when the components do not lie inside a valid slot; else the first
    // conversion's failure (PE_WRONG_TYPE for a data type without conversion), leaving the rest.
    PResult getParameterFloats(const PShaderParameterDefinition& definition, uint32_t element, int32_t count,
                               float* out) const;
    PResult setParameterFloats(const PShaderParameterDefinition& definition, uint32_t element, int32_t count,
                               const float* values);

    // Total bytes, this word included.
    uint32_t m_parameterBufferSize = 0;
};

class PParameterBuffer : public PParameterBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PParameterBuffer);

    // The variant's buffer size and a borrowed view of its tweakable definitions; null builds an
    // empty buffer.
    explicit PParameterBuffer(PEffectVariant* variant);

    // By name, over the buffer's own definitions: the first of that name whose read succeeds;
    // zero when none does.
    float getParameterFloat(const char* name, uint32_t element) const;
    Vectormath::Scalar::Aos::Vector2 getParameterVector2(const char* name, uint32_t element) const;
    Vectormath::Scalar::Aos::Vector3 getParameterVector3(const char* name, uint32_t element) const;
    Vectormath::Scalar::Aos::Vector4 getParameterVector4(const char* name, uint32_t element) const;

    static void reflectRegister();
    // Built for the fallback effect variant; null without one.
    static PParameterBuffer* reflectConstruct(void* place);
    // After loading, each buffer borrows its variant's definitions again. A buffer without a
    // variant, whose size passes its own block or is not its variant's, or in which one of its
    // variant's slots would overlap the header is refused with PE_CORRUPT_DATA.
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    // Reports each valid slot to the visitor: a resource's capture record, or the numbers of a
    // plain value, where the slot holds all of it. The visitor that destroys children is told
    // nothing: no slot owns anything.
    static void visitParameters(PParameterBuffer& buffer, PIChildClassVisitor& visitor);

    PEffectVariant* m_effectVariant;
    PArray<PShaderParameterDefinition> m_tweakableShaderParameterDefinitions;

private:
    // Reads `count` floats by name into `out`; true when a definition of that name answered.
    bool readByName(const char* name, uint32_t element, int32_t count, float* out) const;
};

// A parameter buffer for the variant inside the cluster, its values all zero bytes; null when it
// cannot be allocated or when one of the variant's slots would overlap the buffer's header.
PParameterBuffer* createParameterBuffer(PEffectVariant& variant, PCluster& cluster);
// As above, in the cluster's pool of buffers of the same size instead of a list of its own.
PParameterBuffer* createPooledParameterBuffer(PEffectVariant& variant, PCluster& cluster);

// The first definition of that name among the variant's tweakable, then untweakable definitions,
// compared byte for byte; null for a null name or when neither array has it.
const PShaderParameterDefinition* findShaderParameterDefinition(const PEffectVariant& variant, const char* name);
// The index of the first element with the definition's type code, data type, name, array count
// and top 3 bits of its size word (offsets and sizes aside); -1 when none has.
int32_t findMatchingShaderParameterDefinition(const PShaderParameterDefinition& definition,
                                              const PArray<PShaderParameterDefinition>& definitions);

// How many of the definitions hold a capture record naming a resource (samplers aside): each adds
// an in-flight counter to a draw's resource list.
uint32_t countResourceParameters(const PArray<PShaderParameterDefinition>& definitions);

} // namespace Plinth::PRendering
