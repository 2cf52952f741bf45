#pragma once
// The descriptor kind of the public effects that are set up as their cluster loads. They share one
// load fix-up, PPostEffectBase::initialiseLoadedEffects, chosen at each class's descriptor line;
// every other class of the module (the intermediate classes, MLAA, the low-resolution particles)
// keeps the kit's default of nothing to fix up, which a hook inherited from the base would not.
// `PCompiledClassDescriptor<PGlow, PGlowD3D11, PLoadedPostEffectDescriptor>("PGlow")`
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth::PPostProcessing {

template <class T>
class PLoadedPostEffectDescriptor : public PClassDescriptorConcrete<T> {
public:
    using PClassDescriptorConcrete<T>::PClassDescriptorConcrete;

    PResult fixupInstance(PInstanceList& instanceList) const override
    {
        return PPostEffectBase::initialiseLoadedEffects(instanceList);
    }
};

} // namespace Plinth::PPostProcessing
