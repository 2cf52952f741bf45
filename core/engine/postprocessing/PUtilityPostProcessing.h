#pragma once
// The post-processing module's utility object. Its start registers the module's classes, those with
// code and those its class table still describes, in one fixed order (the rendering module's first,
// when that has not started); its stop deletes every object of the post-processing cluster and the
// clusters chained to it.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth {
class PClassDescriptor;
}

namespace Plinth::PPostProcessing {

class PUtilityPostProcessing : public PUtility {
public:
    PUtilityPostProcessing();

    PResult initialize() override;
    PResult terminate() override;

    // The descriptor of a module class that has no code yet, by name; null for any other name.
    static PClassDescriptor* findTableDescriptor(const char* name);

    static PUtilityPostProcessing& instance();

    // The program-wide switch of deferred lighting, on unless turned off: while it is off, a frame
    // is lit forward even where a world's manager holds an enabled deferred lighting.
    static bool isDeferredLightingEnabled();
    static void setDeferredLightingEnabled(bool enabled);
};

} // namespace Plinth::PPostProcessing
