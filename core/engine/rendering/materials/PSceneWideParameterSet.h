#pragma once
// The scene-wide parameters: the 25 values every shader may read of the scene and the camera, laid
// out once at start-up, and a ring of buffer copies that receives a new copy whenever the values
// change. A copy the render thread may still read (its in-flight count above 0) is never rewritten.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/threads/PMutex.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/materials/PSceneWideContext.h"
#include "engine/rendering/materials/PSceneWideParameterBuffer.h"
#include "engine/rendering/resources/PConstantBuffer.h"

namespace Plinth::PRendering {

struct PViewRecord;

// One row of the scene-wide parameter table.
struct PSceneWideParameter {
    const char* m_name;
    uint8_t m_parameterType;
    uint8_t m_dataType;
    uint16_t m_arrayElementCount;
};

class PSceneWideParameterSet {
public:
    static constexpr uint32_t kDefinitionCount = 25;
    // The copies the module builds at start-up.
    static constexpr uint32_t kDefaultCopyCount = 16;
    static constexpr uint32_t kConstantBufferSize = sizeof(PSceneWideConstantBlock);
    // Each copy's constant buffer cycles through this many device buffers.
    static constexpr uint32_t kConstantBufferEntries = 8;

    // The rows in the order of the definitions.
    static const PSceneWideParameter (&getParameterTable())[kDefinitionCount];

    // Builds the definitions and lays them out from byte 8, then allocates the copies (the count
    // raised to an even number) and one constant buffer per copy. PE_OUT_OF_MEMORY when memory runs
    // out (the set then has no copies), or the mutex's failure.
    PResult initialize(uint32_t requestedCopyCount);
    // Releases what initialize built; calling it again finds nothing left.
    void terminate();
    // The copy that holds the values for this camera, device and viewport: the current copy when
    // they did not change since the last fill, else the next copy of the ring, rewritten once the
    // render thread is done with it, with the copy's constant buffer moved on to a device buffer
    // holding the new block (kept as it was when the buffer cannot be mapped). The set must have
    // been initialised with at least one copy.
    PSceneWideParameterBuffer* fillSceneWideParameters(const PViewRecord& camera, const PSceneWideDeviceState& device,
                                                       uint32_t viewportWidth, uint32_t viewportHeight);

    const PArray<PShaderParameterDefinition>& getDefinitions() const { return m_definitions; }
    uint32_t getStride() const { return m_stride; }
    uint32_t getCopyCount() const { return m_copyCount; }
    uint32_t getCurrentCopyIndex() const { return m_currentCopy; }
    PSceneWideParameterBuffer* getCopy(uint32_t index) const;
    const PArray<PConstantBuffer>& getConstantBuffers() const { return m_constantBuffers; }

private:
    static void uploadConstantBlock(PConstantBuffer& constantBuffer, const PSceneWideContext& context,
                                    const PSceneWideDeviceState& device);
    void writeSlots(PSceneWideParameterBuffer& copy, const PSceneWideContext& context,
                    const PSceneWideDeviceState& device, PConstantBuffer& constantBuffer) const;

    PArray<PShaderParameterDefinition> m_definitions;
    uint16_t m_stride = 0;
    uint8_t* m_copies = nullptr;
    uint32_t m_copyCount = 0;
    PArray<PConstantBuffer> m_constantBuffers;
    PMutex m_mutex;
    uint32_t m_currentCopy = 0;
    // The context of the last fill sits in the slot of bit 0 of the current copy.
    PSceneWideContext m_savedContexts[2] = {};
};

// The module's one scene-wide set.
PSceneWideParameterSet& getSceneWideParameterSet();
PResult initializeSceneWideParameters(uint32_t requestedCopyCount);
void terminateSceneWideParameters();

} // namespace Plinth::PRendering
