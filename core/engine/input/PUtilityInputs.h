#pragma once
// The input module's utility object: its start registers the input classes, then enters the six
// input vocabularies in the type registry; it has nothing to release.
#include "engine/core/PUtility.h"

namespace Plinth::PInputs {

class PUtilityInputs : public PUtility {
public:
    PUtilityInputs();

    PResult initialize() override;

    static PUtilityInputs& instance();
};

} // namespace Plinth::PInputs
