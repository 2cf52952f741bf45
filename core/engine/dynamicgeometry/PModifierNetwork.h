#pragma once
// A modifier network: an ordered list of modifier instances, each input wired to a network input or
// to an output of an earlier instance. Compiling derives the network's input buffers (one per input
// taken from the network), its output buffers (one per declared output) and the info packet the
// runner reads. Per drawn segment and frame a job packet is sized and written on the recording
// thread, completed with the stream addresses and run (PModifierJobPacket.h).
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetworkInfoPacket.h"
#include "engine/dynamicgeometry/PModifierNetworkRecords.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PDynamicGeometry {

class PModifierNetwork : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetwork);
    static void reflectRegister();

    // A run takes at most this many bytes per vertex of inputs and outputs (inputs and written
    // outputs counted twice), so that a chunk of its scratch holds at least 8 vertices.
    static constexpr uint32_t kScratchBytes = 0x200000;
    static constexpr uint32_t kMaxBytesPerVertex = kScratchBytes / 8;

    PModifierNetwork() = default;
    // Deep copies; the copy shares the info packet, which stays the original's.
    PModifierNetwork(const PModifierNetwork& other) { *this = other; }
    PModifierNetwork& operator=(const PModifierNetwork& other);
    // Frees the info packet when compile took it from the heap.
    ~PModifierNetwork();

    // New instances have no modifier; PE_OUT_OF_MEMORY keeps the list.
    PResult setModifierCount(uint32_t count);
    // One unwired input per declared input (kept when the count matches); null releases the inputs.
    PResult setModifier(uint32_t index, PModifier* modifier);
    // Wires input `input` of `consumer` to output `output` of `producer`, or to a network input
    // for producer -1. PE_OUT_OF_RANGE for an index past its list, PE_INSUFFICIENT_DATA for an
    // instance without a modifier, PE_INVALID_ARGUMENT for differing formats or a producer that
    // does not run before the consumer.
    PResult connect(uint32_t consumer, uint32_t input, int32_t producer, uint32_t output);
    // Wires the consumer's first input of that semantic to the producer's first output of it,
    // falling back to a null-semantic declaration on the side that lacks it.
    PResult connectBySemantic(uint32_t consumer, uint32_t producer, const PGeometry::PRenderDataType* semantic);

    // Builds the buffers and the info packet (in the cluster when given, else on the heap). The
    // instances from the first one without a modifier on are dropped. PE_INSUFFICIENT_DATA when the
    // first has none; PE_INVALID_ARGUMENT (reported) for wiring that names no earlier instance's
    // output, more than 23 declarations on one modifier, or more than 256 buffers or modifiers (which
    // keeps a run's scratch demand within kMaxBytesPerVertex); PE_OUT_OF_MEMORY. A refusal changes
    // nothing.
    PResult compile(PCluster* cluster);

    // The output buffer of (instance, declared output). PE_OUT_OF_RANGE, PE_INSUFFICIENT_DATA for an
    // instance without a modifier, PE_INVALID_ARGUMENT when no buffer is that output.
    PResult findOutputBuffer(uint32_t instance, uint32_t output, uint32_t& buffer) const;
    PResult getInputSource(uint32_t instance, uint32_t input, int32_t& source, int32_t& stream) const;
    // Null past the outputs.
    const PModifierNetworkBuffer* getOutputBuffer(uint32_t index) const;
    // The semantic output `output` writes, following pass-through outputs back to their inputs: a
    // semantic, or null with the network input it copies. PE_OUT_OF_RANGE, PE_INSUFFICIENT_DATA, or
    // the pass-through search's failure.
    PResult resolveOutputSource(uint32_t output, const PGeometry::PRenderDataType*& semantic,
                                uint32_t& networkInput) const;

    uint32_t getModifierCount() const { return m_modifiers.getCount(); }
    uint32_t getInputCount() const { return m_inputs.getCount(); }
    uint32_t getOutputCount() const { return m_outputs.getCount(); }

    // Job packets (PModifierNetworkRun.cpp). The payload's bytes for this context; 0 for an
    // uncompiled network or one whose blocks would not fit 16-bit offsets.
    uint32_t getJobPacketSize(PModifierContext& context) const;
    // Writes the network's fields and the parameter blocks into a payload of getJobPacketSize bytes,
    // 16-byte aligned, that follows the 16-byte header of its block (whose second word is the busy
    // word).
    PResult writeJobPacket(void* payload, PModifierContext& context) const;
    // Runs a completed packet on the calling thread; not re-entrant (one process-wide scratch).
    static void* runJobPacket(void* payload);
    // The same in the caller's scratch of kScratchBytes (16-byte aligned), so that runs with
    // scratches of their own may overlap.
    static void* runJobPacket(void* payload, void* scratch);

    uint32_t m_totalOutputElementSize = 0;
    PArray<PModifierAndInputs> m_modifiers;
    uint32_t m_totalInputCount = 0;
    PArray<PModifierNetworkBuffer> m_inputs;
    PArray<PModifierNetworkBuffer> m_outputs;
    uint32_t m_codeImageSize = 0;
    int32_t m_streamingStrategy = 0;
    PModifierNetworkInfoPacket* m_infoPacket = nullptr;
    uint32_t m_totalPersistentStateSize = 0;
    uint32_t m_totalStateBlockSize = 0;
    bool m_isCompiled = false;
    PArray<int32_t> m_inputElementCountSources;

private:
    void releaseOwnedInfoPacket();

    // Whether m_infoPacket came from the heap in compile (a cluster's, or a copy's, is not ours).
    bool m_ownsInfoPacket = false;
};

} // namespace Plinth::PDynamicGeometry
