#pragma once
// What a mesh segment is drawn with: an effect variant and the values of its tweakable shader
// parameters, kept in a parameter buffer. A material may draw one render pass type with the
// shaders of another. It owns neither its variant nor its buffer: both belong to its cluster.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PRendering {

class PEffectVariant;
class PParameterBuffer;
class PSceneRenderPass;
class PSceneRenderPassType;

class PMaterial : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMaterial);

    PMaterial(PEffectVariant* effectVariant, PParameterBuffer* parameterBuffer)
        : m_effectVariant(effectVariant), m_parameterBuffer(parameterBuffer)
    {
    }

    // The variant's scene render pass that draws the material in `passType`: that of m_remapTo
    // when `passType` is m_remapFrom, even where the variant has a pass of its own for it; null when
    // the variant does not draw in the pass type (or there is no variant).
    const PSceneRenderPass* getSceneRenderPass(const PSceneRenderPassType* passType) const;

    // Script setters: the named parameter of the variant (tweakable first) gets the value in the
    // material's buffer; an unknown name or a slot outside the buffer changes nothing.
    void setParameterFloat(const char* name, float value);
    void setParameterInt32(const char* name, int32_t value);
    void setParameterUInt32(const char* name, uint32_t value);
    void setParameterPoint3(const char* name, const Vectormath::Scalar::Aos::Point3& value);
    void setParameterVector3(const char* name, const Vectormath::Scalar::Aos::Vector3& value);
    void setParameterVector4(const char* name, const Vectormath::Scalar::Aos::Vector4& value);
    void setParameterMatrix4(const char* name, const Vectormath::Scalar::Aos::Matrix4& value);

    static void reflectRegister();
    // Built from the fallback effect variant and parameter buffer; null without both.
    static PMaterial* reflectConstruct(void* place);
    // A material whose buffer is laid out for another variant than its own is refused with
    // PE_CORRUPT_DATA: its setters would write one variant's slots into the other's buffer.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    PEffectVariant* m_effectVariant;
    PParameterBuffer* m_parameterBuffer;
    // Drawing m_remapFrom uses the scene render pass of m_remapTo; null: no remap.
    const PSceneRenderPassType* m_remapFrom = nullptr;
    const PSceneRenderPassType* m_remapTo = nullptr;

private:
    template <class T>
    void setParameter(const char* name, const T& value);
};

// A buffer and a material for the variant inside the cluster; null, leaving nothing behind, when
// either cannot be allocated.
PMaterial* createMaterial(PEffectVariant& variant, PCluster& cluster);
// As above, the material made in the slot that `takeSlot` gives (a pool's free slot, say) and its
// buffer in the cluster's pool of buffers of its size.
using PTakeSlot = void* (*)(PCluster& cluster, const PClassDescriptor& descriptor);
PMaterial* createMaterial(PEffectVariant& variant, PCluster& cluster, PTakeSlot takeSlot);

} // namespace Plinth::PRendering
