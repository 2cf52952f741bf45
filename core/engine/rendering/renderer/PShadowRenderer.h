#pragma once
// The renderers of shadow maps: each keeps the list of shadow-map render targets it draws into.
// Scenes make them when they first draw shadows, so their classes register on first use, not at
// the module's start.
#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PRendering {

class PRenderTarget;

class PShadowRenderer : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShadowRenderer);

    static void reflectRegister();

    // Not owned; the storage is freed unless borrowed.
    PArray<PRenderTarget*> m_shadowMapTargets;
};

// The shadow renderer of forward shading.
class PForwardShadowRenderer : public PShadowRenderer {
public:
    PLINTH_REFLECTED_CLASS(PForwardShadowRenderer);

    static void reflectRegister();
};

} // namespace Plinth::PRendering
