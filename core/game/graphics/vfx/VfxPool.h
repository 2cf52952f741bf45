#pragma once
// The ready instances of one template. Pools grow by the template's batch size when a spawn finds
// them empty and never shrink; their instances live in the manager's cluster.
#include <cstdint>

#include "base/Vector.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Graphics {

class VfxInstance;
class VfxManager;
class VfxTemplate;

class VfxPool : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxPool);
    static void reflectRegister();

    // Instance lists of the manager's cluster hold this many instances.
    static constexpr uint32_t kInstanceListSize = 64;

    // A free instance, reset and in use; null without a template or when the pool cannot grow.
    VfxInstance* acquire(VfxManager& manager);
    // n new free instances: PE_RESOURCE_UNAVAILABLE without a template or when the cluster has no room
    // (those made before stay free).
    Plinth::PResult grow(VfxManager& manager, uint32_t n);
    Plinth::PResult setTemplateAndGrow(VfxManager& manager, VfxTemplate* effectTemplate, uint32_t n);
    // Takes a finished or killed instance back.
    void returnInstance(VfxInstance& instance);
    // Destroys every free instance in the manager's cluster.
    void destroyFreeInstances(VfxManager& manager);

    VfxTemplate* getTemplate() const { return mTemplate; }
    uint32_t getFreeCount() const { return mFreeInstances.getCount(); }

private:
    VfxTemplate* mTemplate = nullptr;
    Vector<VfxInstance*> mFreeInstances;
};

} // namespace Vornak::Graphics
