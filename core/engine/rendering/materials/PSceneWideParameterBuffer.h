#pragma once
// The header of one copy of the scene-wide parameters; the slots of the scene-wide definitions
// follow it.
#include <cstdint>

#include "engine/rendering/materials/PParameterBuffer.h"

namespace Plinth::PRendering {

class PSceneWideParameterBuffer : public PParameterBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PSceneWideParameterBuffer);

    static void reflectRegister();

    // Raised for every recorded draw command that reads this copy and lowered by the render thread
    // after it. Not reflected.
    int32_t m_inFlightCount = 0;
};

} // namespace Plinth::PRendering
