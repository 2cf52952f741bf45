#pragma once
// The in-flight counters a recorded draw or dispatch raises, gathered on the stack, then written
// into the command's counter list in the data area: the scene-wide block's, the entries in use of
// the resources its parameter blocks name and, for a segment's draws, of the vertex blocks its
// stream slots name and of its index block. The render thread lowers each by one per command that ran, or
// once it is known that the command never runs.
#include <atomic>
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/renderer/PRenderCommand.h"
#include "engine/rendering/renderer/PResourceCounters.h"

namespace Plinth::PRendering {

class PParameterBufferBase;

// Raises a job renderer holds back until it hands its commands to the render thread, which lowers
// none of them before then: workers recording side by side would otherwise contend for the shared
// counters (the scene-wide block's, a mesh's blocks') draw after draw. Kept per distinct counter;
// when full, what is held is raised early, which is always safe.
class PHeldCounterRaises {
public:
    void add(int32_t* counter, int32_t uses)
    {
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_counters[i] == counter) {
                m_uses[i] += uses;
                return;
            }
        }
        if (m_count == kCapacity)
            raise();
        m_counters[m_count] = counter;
        m_uses[m_count++] = uses;
    }
    void raise()
    {
        for (uint32_t i = 0; i < m_count; ++i)
            std::atomic_ref<int32_t>(*m_counters[i]).fetch_add(m_uses[i]);
        m_count = 0;
    }

private:
    static constexpr uint32_t kCapacity = 16;
    int32_t* m_counters[kCapacity];
    int32_t m_uses[kCapacity];
    uint32_t m_count = 0;
};

class PRenderCounterListBuilder {
public:
    // Null counters are skipped; one more than a list holds marks the list incomplete.
    void add(int32_t* counter)
    {
        if (!counter)
            return;
        if (m_count == kCapacity) {
            m_complete = false;
            return;
        }
        m_counters[m_count++] = counter;
    }
    // False once a counter did not fit: a command must not run with part of its list.
    bool isComplete() const { return m_complete; }
    size_t getBytes() const { return sizeof(PRenderCounterList) + m_count * sizeof(int32_t*); }
    // Writes the list into `place` and raises every counter by `uses`, or has `held` hold the
    // raises.
    PRenderCounterList* write(void* place, int32_t uses, PHeldCounterRaises* held) const
    {
        auto* list = static_cast<PRenderCounterList*>(place);
        list->m_count = m_count;
        auto** pointers = reinterpret_cast<int32_t**>(list + 1);
        for (uint32_t i = 0; i < m_count; ++i) {
            pointers[i] = m_counters[i];
            if (held)
                held->add(m_counters[i], uses);
            else
                std::atomic_ref<int32_t>(*m_counters[i]).fetch_add(uses);
        }
        return list;
    }

private:
    static constexpr uint32_t kInputSlots = 32;
    // The scene-wide block, the index block, one vertex block per input slot of the device (a
    // shader has no more stream slots), a dynamic mesh with its instance, and the resources of the
    // parameter slots, as many as a stage of the device can bind views.
    static constexpr uint32_t kCapacity = 4 + kInputSlots + 128;
    int32_t* m_counters[kCapacity];
    uint32_t m_count = 0;
    bool m_complete = true;
};

// Adds the counters of the resources that the snapshot's resource slots (of the definitions that
// lay it out) name, each for the buffer index its record holds: textures, constant and structured
// buffers, data and index blocks, and an indirect-arguments buffer's pending uses. Slots that are
// not valid or too small for their record are skipped.
void collectParameterResourceCounters(PRenderCounterListBuilder& list, const PParameterBufferBase& snapshot,
                                      const PArray<PShaderParameterDefinition>& definitions);
// Adds the counters of the vertex blocks that the snapshot's stream slots (of the stream definitions
// that lay it out) name, each for the buffer index its record holds. Slots whose record does not lie
// inside the block, or that name no block, are skipped.
void collectStreamResourceCounters(PRenderCounterListBuilder& list, const PParameterBufferBase& snapshot,
                                   const PArray<PShaderStreamDefinition>& definitions);

} // namespace Plinth::PRendering
