#pragma once
// A dynamic mesh whose dynamic streams modifier networks compute each frame: one network per mesh
// segment reads the segment's source streams (the bytes of the dynamic data blocks its render
// streams name) and writes the segment's dynamic streams. Network inputs and outputs of all
// segments sit in two flat lists, each segment's a consecutive group: an input's source address,
// and for each output the segment stream it writes (-1 for none).
//
// Per drawn segment the renderer-side instance has a job packet sized and written while the draw
// is recorded; on the render thread updateSegment completes it with the stream addresses and hands
// it to a job of the render thread's job pool, which completeUpdate waits for; without that pool it
// runs it at once, so the data is complete when it returns.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/dynamicgeometry/PModifierNetworkRecords.h"
#include "engine/geometry/PDynamicMesh.h"

namespace Plinth::PGeometry {
class PMesh;
}

namespace Plinth::PDynamicGeometry {

class PModifier;
class PModifierNetwork;
struct PModifierContext;

class PModifierNetworkDynamicMeshSegment : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkDynamicMeshSegment);
    static void reflectRegister();

    // Null: the segment is not driven.
    PModifierNetwork* m_modifierNetwork = nullptr;
    uint32_t m_segmentInputGroupStart = 0;
    uint32_t m_segmentOutputGroupStart = 0;
    // Bit k: network output k writes one of the segment's dynamic streams.
    uint32_t m_modifierOutputsAreConsumed = 0;
};

class PModifierNetworkDynamicMesh : public PGeometry::PDynamicMesh {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkDynamicMesh);
    static void reflectRegister();

    PModifierNetworkDynamicMesh() = default;
    // Copies every member, deep-copying the arrays (the pointers they hold are shared).
    PModifierNetworkDynamicMesh& operator=(const PModifierNetworkDynamicMesh& other);
    // Waits until no recorded draw uses the mesh before its arrays go.
    ~PModifierNetworkDynamicMesh() override;

    // A PModifierNetworkDynamicMeshInstance with one null network instance per segment; null when
    // memory runs out.
    PRendering::PDynamicMeshInstance* createInstance() override;
    PThreadPoolJob* updateSegment(uint32_t segmentIndex, PGeometry::PDynamicInstanceData* instanceData,
                                  std::span<PGeometry::PDataBlock* const> blocks,
                                  PGeometry::PIndexDataBlock* indices) override;
    void update(uint32_t segmentIndex, PGeometry::PDynamicInstanceData* instanceData,
                std::span<PGeometry::PDataBlock* const> blocks, PGeometry::PIndexDataBlock* indices,
                const PGeometry::PDynamicUpdateCompletion& completion) override;
    // Waits for the job updateSegment started and releases it; nothing for null.
    void completeUpdate(PThreadPoolJob* workItem) override;
    // A network moves the segment's vertices and makes no indices: the draws go through the
    // segment's own, which the draw carries, unless the back end hands others.
    bool drawSegment(PGeometry::PDynamicGeometryDevice& context, PRendering::PRendererBase* renderer,
                     uint32_t commandWord, const PRendering::PDrawPayload& draw, uint32_t primitiveType,
                     const PArray<PGeometry::PDataBlock>& blocks, const PGeometry::PIndexDataBlock* indices,
                     uint32_t indexEntry) override;
    bool drawSegmentInstanced(PGeometry::PDynamicGeometryDevice& context, PRendering::PRendererBase* renderer,
                              uint32_t commandWord, const PRendering::PDrawPayload& draw, uint32_t primitiveType,
                              const PArray<PGeometry::PDataBlock>& blocks, const PGeometry::PIndexDataBlock* indices,
                              uint32_t indexEntry, uint32_t instanceCount) override;

    // The packet of the segment's network; 0 (nothing to write) without a network.
    uint32_t getSegmentJobPacketSize(uint32_t segmentIndex, PModifierContext& context) const;
    PResult writeSegmentJobPacket(uint32_t segmentIndex, void* payload, PModifierContext& context) const;

    // One network (or null) per segment and one render stream per network input, in segment
    // order. PE_INVALID_ARGUMENT for other counts or a render stream without a data block,
    // PE_OUT_OF_MEMORY; a refusal changes nothing. A segment stream is written by the
    // highest-numbered output whose resolved semantic is the stream's.
    PResult setModifierNetworks(std::span<PModifierNetwork* const> networks, std::span<const PRenderStream> streams);

    // The segments and streams from a source mesh: inputs as the declarations a modifier reads,
    // outputs as those it writes (the base's initialisation and codes).
    PResult initializeForModifier(const PGeometry::PMesh& mesh, const PModifier* modifier);
    PResult initializeForModifiers(const PGeometry::PMesh& mesh, std::span<const PModifier* const> modifiers);
    // The same with a compiled network's input and output buffers.
    PResult initializeForModifierNetwork(const PGeometry::PMesh& mesh, const PModifierNetwork* network);
    PResult initializeForModifierNetworks(const PGeometry::PMesh& mesh,
                                          std::span<const PModifierNetwork* const> networks);

    PArray<const uint8_t*> m_modifierNetworkInputs;
    PArray<PRenderStream> m_modifierNetworkInputRenderStreams;
    PArray<int32_t> m_modifierNetworkOutputs;
    PArray<PModifierNetworkDynamicMeshSegment> m_segmentInputs;

private:
    // Completes the segment's packet for its run; false when the segment has no network or its
    // packet cannot be run safely (nothing is written then).
    bool completePacket(uint32_t segmentIndex, PGeometry::PDynamicInstanceData* instanceData,
                        std::span<PGeometry::PDataBlock* const> blocks, uint32_t* completionWord,
                        uint32_t completionValue);
};

} // namespace Plinth::PDynamicGeometry
