#pragma once
// The kinds of input source, one named value per kind ("Key", "JoypadButton", ... "VisionTrackerZ").
// The 26 values are static objects, listed during static construction.
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PInputs {

class PInputTypeSemantic : public PNamedSemantic<PInputTypeSemantic> {
public:
    explicit PInputTypeSemantic(const char* name) : PNamedSemantic<PInputTypeSemantic>(name) {}
};

} // namespace PInputs

// "PInputTypeSemantic".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputs::PInputTypeSemantic>();

} // namespace Plinth
