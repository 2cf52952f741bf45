#pragma once
// The generator of a dynamic mesh's vertex data for one instance: before each draw the renderer
// asks it how many bytes the draw needs and has it fill them. While queued draws still use it (its
// in-flight count above 0) it must stay as it is; derived classes wait for that before they go.
#include <cstdint>

#include "engine/core/reflection/PBase.h"

namespace Plinth::PGeometry {
class PDynamicMesh;
}

namespace Plinth::PRendering {

struct PDrawContext;

class PDynamicMeshInstance : public PBase {
public:
    explicit PDynamicMeshInstance(PGeometry::PDynamicMesh* dynamicMesh) : m_dynamicMesh(dynamicMesh) {}
    virtual ~PDynamicMeshInstance() = default;
    PDynamicMeshInstance(const PDynamicMeshInstance&) = delete;
    PDynamicMeshInstance& operator=(const PDynamicMeshInstance&) = delete;

    // The bytes of vertex data the draw needs; none for the base.
    virtual uint32_t getVertexDataSize(const PDrawContext& draw) const;
    // Writes the draw's vertex data; the base writes nothing and answers 0.
    virtual uint32_t fillVertexData(void* destination, const PDrawContext& draw) const;

    // Sleeps 1 ms at a time until no queued draw uses the instance.
    void waitUntilIdle() const;

    PGeometry::PDynamicMesh* m_dynamicMesh;
    int32_t m_inFlightCount = 0;
};

} // namespace Plinth::PRendering
