#pragma once
// One stream of interleaved vertex data inside a data block: where its component starts within an
// element, what it carries and how it is stored.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PGeometry {

class PRenderDataType;

// The element data type code that stands for no data.
constexpr uint8_t kNoElementType = 52;

class PVertexStream : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PVertexStream);
    static void reflectRegister();

    uint32_t m_offset = 0;
    const PRenderDataType* m_renderDataType = nullptr;
    uint8_t m_type = kNoElementType;
    uint8_t m_streamSet = 255;
};

} // namespace Plinth::PGeometry
