#pragma once
// Named GUI shaders: a ShaderEffect asset pairs a name with an engine effect variant. Loaded
// effects join a process-wide list (newest first) and CEGUI's render effect manager under their
// names; a window whose "RenderEffect" names one is drawn with its shader through a
// RenderShaderEffect. An effect leaves the list and CEGUI when its cluster frees it.
#include <CEGUI/RenderEffect.h>
#include <CEGUI/RenderEffectManager.h>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PRendering {
class PEffectVariant;
}

namespace Vornak::Gui {

class ShaderEffect : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(ShaderEffect);

    ShaderEffect() = default;
    // Leaves the list, and CEGUI when it registered the name.
    ~ShaderEffect();
    ShaderEffect(const ShaderEffect&) = delete;
    ShaderEffect& operator=(const ShaderEffect&) = delete;

    void setShader(Plinth::PRendering::PEffectVariant* shader) { mShader = shader; }
    // An owned copy; null gives an empty name.
    void setEffectName(const char* name);

    static void reflectRegister();
    // A loaded list of effects is registered on the main thread (deferred there from the loading
    // thread): each joins the list's head and CEGUI. A name CEGUI already knows is reported and
    // skipped, and the rest still register.
    static Plinth::PResult reflectFixupInstance(Plinth::PInstanceList& instanceList);
    // One loaded effect's registration, on the main thread.
    void registerEffect();

    ShaderEffect* m_next = nullptr;
    Plinth::PRendering::PEffectVariant* mShader = nullptr;
    Plinth::PString mName;

private:
    // CEGUI knows the effect under its name; it must forget it when the effect goes.
    bool mRegistered = false;
};

// The first listed effect whose name equals `name` ignoring case; null when none.
ShaderEffect* findShaderEffect(const char* name);
// A new, unregistered effect in the cluster with the shader asset "<shaderName>.fx":
// PE_OUT_OF_MEMORY, PE_NOT_FOUND without that asset, PE_WRONG_TYPE when it is no effect variant
// (the effect is kept, without shader).
Plinth::PResult createShaderEffect(Plinth::PCluster& cluster, const char* effectName, const char* shaderName,
                                   ShaderEffect*& out);

// CEGUI's render effect standing for the shader effect of its name (null when none was listed
// when it was made); setting it on a geometry buffer draws with that shader.
class RenderShaderEffect : public CEGUI::RenderEffect, public Plinth::PMemoryBase {
public:
    explicit RenderShaderEffect(const CEGUI::String& name);

    int getPassCount() const override { return 1; }
    void performPreRenderFunctions(int) override {}
    void performPostRenderFunctions() override {}
    bool realiseGeometry(CEGUI::RenderingWindow&, CEGUI::GeometryBuffer&) override { return true; }
    bool update(float, CEGUI::RenderingWindow&) override { return true; }

    ShaderEffect* getShaderEffect() const { return mShaderEffect; }
    // The shader effect's shader; null without one.
    Plinth::PRendering::PEffectVariant* getShader() const;

private:
    ShaderEffect* mShaderEffect;
};

} // namespace Vornak::Gui

// Each registered name gets a factory that knows it: the effects CEGUI makes for a window are the
// named shader effect's.
template <>
void CEGUI::RenderEffectManager::addEffect<Vornak::Gui::RenderShaderEffect>(const CEGUI::String& name);
