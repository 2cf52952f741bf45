#pragma once
// The particle module started for a test or a suite, and its types unlisted again afterwards, so
// that the other suites see the element and process types as built, unlisted. The classes stay
// registered, as they do when the module stops.
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/PUtilityParticle.h"
#include "engine/particles/types/PParticleElementType.h"

namespace ParticleTests {

inline void unlistParticleTypes()
{
    using namespace Plinth::PParticle;
    terminateParticleTypes();
    for (PParticleElementType* type : PParticleElementType::getStaticTypes())
        Plinth::PNamedSemantic<PParticleElementType>::unregisterValue(*type);
}

struct ParticleModuleRun {
    ParticleModuleRun() { Plinth::PParticle::PUtilityParticle::instance().initialize(); }
    ~ParticleModuleRun() { unlistParticleTypes(); }
    ParticleModuleRun(const ParticleModuleRun&) = delete;
    ParticleModuleRun& operator=(const ParticleModuleRun&) = delete;
};

} // namespace ParticleTests
