#pragma once
// The engine's one cheap, reproducible source of uniform numbers. The sequence depends only on
// how many numbers have been drawn since the process started.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PRandom {

class PRandomGenerator : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PRandomGenerator);

    PRandomGenerator() = delete;

    // The next number of the sequence, in [0, 1].
    static float generateRandomFloat01();

    // For tests: continues the sequence as if drawCount numbers had been drawn so far.
    static void resetDrawCount(uint32_t drawCount = 0);

    // The "PRandomGenerator" class's registration hook: binds "GenerateRandomFloat01" once.
    static void reflectRegister();
};

} // namespace Plinth::PRandom

