#pragma once
// The serialization module's start and stop: start registers the two header records' classes and
// enables cluster reading and writing, which refuse to run (PE_NOT_INITIALISED) before it and
// after stop.
#include "PResult.h"

namespace Plinth::PSerialization {

class PUtilitySerialization {
public:
    static PResult initialize();
    static PResult terminate();
    static bool isInitialised();
};

} // namespace Plinth::PSerialization
