#pragma once
// Where a resource counts the queued commands that read one of its platform copies: the in-use
// counter of the copy's entry (of an indirect-arguments buffer, which has one copy, its pending
// uses). Null for a null resource or a copy it does not have, so that nothing ever reads a counter
// past its entries.
#include <cstdint>

namespace Plinth::PGeometry {
class PDataBlockD3D11;
class PIndexDataBlock;
} // namespace Plinth::PGeometry

namespace Plinth::PRendering {

class PConstantBuffer;
class PIndirectArgsBuffer;
class PStructuredBuffer;
class PTexture2D;
class PTexture3D;
class PTextureCubeMap;

int32_t* findInUseCounter(PTexture2D* texture, uint32_t buffer);
int32_t* findInUseCounter(PTexture3D* texture, uint32_t buffer);
int32_t* findInUseCounter(PTextureCubeMap* texture, uint32_t buffer);
int32_t* findInUseCounter(PConstantBuffer* constantBuffer, uint32_t buffer);
int32_t* findInUseCounter(PStructuredBuffer* structuredBuffer, uint32_t buffer);
int32_t* findInUseCounter(PGeometry::PDataBlockD3D11* block, uint32_t buffer);
int32_t* findInUseCounter(PGeometry::PIndexDataBlock* block, uint32_t buffer);
int32_t* findInUseCounter(PIndirectArgsBuffer* arguments);

} // namespace Plinth::PRendering
