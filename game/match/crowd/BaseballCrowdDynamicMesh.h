#pragma once
// The instance streams of one crowd batch: for every draw record the renderable gave the batch this
// frame, the three rows of its world matrix, its random values and its colour cell, written into the
// per-instance streams of each segment of the batch's model. The model's own streams give the
// vertices, so the model is drawn once per record in one instanced draw.
#include <cstdint>
#include <span>

#include "engine/geometry/PDynamicMesh.h"

namespace Vornak::dov {

class BaseballCrowdDynamicMesh : public Plinth::PGeometry::PDynamicMesh {
public:
    // The streams, in order: the world matrix's rows 0 to 2, the random values, the colour cell.
    static constexpr uint32_t kStreamCount = 5;
    // Each stream holds one four-float vector per record.
    static constexpr uint32_t kStreamStride = 16;

    // Room for `maxInstances` records in each of `model`'s segments.
    BaseballCrowdDynamicMesh(Plinth::PGeometry::PMesh& model, uint32_t maxInstances);
    // Waits until no recorded draw uses the mesh.
    ~BaseballCrowdDynamicMesh() override;

    uint32_t getMaxInstances() const { return mMaxInstances; }
    // False when the streams could not be made; such a mesh is never drawn.
    bool isReady() const { return mReady; }

    // A BaseballCrowdDynamicMeshInstance with room for the mesh's maximum; null without memory.
    Plinth::PRendering::PDynamicMeshInstance* createInstance() override;
    // Writes the captured records (never more than the maximum) into the blocks and sets their
    // element count to the records written: the draw's instance count.
    Plinth::PThreadPoolJob* updateSegment(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                                          std::span<Plinth::PGeometry::PDataBlock* const> blocks,
                                          Plinth::PGeometry::PIndexDataBlock* indices) override;
    void update(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                std::span<Plinth::PGeometry::PDataBlock* const> blocks, Plinth::PGeometry::PIndexDataBlock* indices,
                const Plinth::PGeometry::PDynamicUpdateCompletion& completion) override;
    void completeUpdate(Plinth::PThreadPoolJob*) override {}
    // The model's own indices draw every instance.
    bool drawSegmentInstanced(Plinth::PGeometry::PDynamicGeometryDevice& context,
                              Plinth::PRendering::PRendererBase* renderer, uint32_t commandWord,
                              const Plinth::PRendering::PDrawPayload& draw, uint32_t primitiveType,
                              const Plinth::PArray<Plinth::PGeometry::PDataBlock>& blocks,
                              const Plinth::PGeometry::PIndexDataBlock* indices, uint32_t indexEntry,
                              uint32_t instanceCount) override;

private:
    uint32_t mMaxInstances;
    bool mReady = false;
};

} // namespace Vornak::dov
