#pragma once
// The particle module's utility object: its start registers the module's classes with their
// members and script methods, then the element defaults and the element and process types, and
// starts the particle jobs' free list and seed counter; its stop frees the free list's blocks and
// takes the process types out of their families (the element types and classes stay).
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PParticle {

class PUtilityParticle : public PUtility {
public:
    PUtilityParticle();

    PResult initialize() override;
    PResult terminate() override;

    static PUtilityParticle& instance();
};

} // namespace Plinth::PParticle
