#pragma once
// The serialization module's utility object: its start registers the two header records' classes
// and enables cluster reading and writing, which refuse to run (PE_NOT_INITIALISED) before it and
// after its stop.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PSerialization {

class PUtilitySerialization : public PUtility {
public:
    PUtilitySerialization();

    PResult initialize() override;
    PResult terminate() override;

    static PUtilitySerialization& instance();
    static bool isInitialised();
};

} // namespace Plinth::PSerialization
