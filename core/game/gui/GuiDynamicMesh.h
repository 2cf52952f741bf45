#pragma once
// GUI geometry as engine vertex streams: a batch's vertex records (CEGUI's 44-byte vertices) are
// copied with the recorded draw, and the render thread unpacks the copy into three streams:
// "Vertex" (x, y, z), "ST" (u, v) and "Color" (r, g, b, a). One segment, no indices.
#include <cstdint>

#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PVertexStream.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"

namespace Vornak::Gui {

// The record layout of CEGUI's vertex: position, texture coordinates, colour (alpha, red, green,
// blue) and the colour's packed cache, which is not read.
struct GuiVertexRecord {
    float mX, mY, mZ;
    float mU, mV;
    float mAlpha, mRed, mGreen, mBlue;
    uint32_t mPacked[2];
};
static_assert(sizeof(GuiVertexRecord) == 44);

class GuiDynamicMesh : public Plinth::PGeometry::PDynamicMesh {
public:
    GuiDynamicMesh();
    // Waits until no queued draw uses it.
    ~GuiDynamicMesh() override;

    // One segment of `capacity` vertices over the three streams; at most that many vertices are
    // drawn at once.
    void configureStreams(uint32_t capacity);

    Plinth::PRendering::PDynamicMeshInstance* createInstance() override;
    Plinth::PThreadPoolJob* updateSegment(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                                          std::span<Plinth::PGeometry::PDataBlock* const> blocks,
                                          Plinth::PGeometry::PIndexDataBlock* indices) override;
    void update(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                std::span<Plinth::PGeometry::PDataBlock* const> blocks, Plinth::PGeometry::PIndexDataBlock* indices,
                const Plinth::PGeometry::PDynamicUpdateCompletion& completion) override;
    void completeUpdate(Plinth::PThreadPoolJob*) override {}

private:
    Plinth::PGeometry::PDynamicSegmentDesc mSegment;
    Plinth::PGeometry::PVertexStream mStreams[3];
};

// The batch's current vertices, copied into each recorded draw: a count, then the records.
class GuiDynamicMeshInstance : public Plinth::PRendering::PDynamicMeshInstance {
public:
    explicit GuiDynamicMeshInstance(GuiDynamicMesh* mesh) : PDynamicMeshInstance(mesh) {}
    ~GuiDynamicMeshInstance() override;

    uint32_t getVertexDataSize(const Plinth::PRendering::PDrawContext& draw) const override;
    uint32_t fillVertexData(void* destination, const Plinth::PRendering::PDrawContext& draw) const override;

    // Borrowed from the batch; the count never exceeds the mesh's capacity.
    const GuiVertexRecord* mVertices = nullptr;
    uint32_t mVertexCount = 0;
};

} // namespace Vornak::Gui
