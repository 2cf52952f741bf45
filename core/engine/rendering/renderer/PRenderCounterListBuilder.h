#pragma once
// The in-flight counters a recorded draw or dispatch raises, gathered on the stack, then written
// into the command's counter list in the data area: the scene-wide block's and, for a segment's
// draws, its vertex blocks' and its index block's entries in use. The render thread lowers each by
// one per command that ran.
#include <atomic>
#include <cstdint>

#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/renderer/PRenderCommand.h"

namespace Plinth::PRendering {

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
    // For commands that never reach the render thread.
    void forget() { m_count = 0; }

private:
    static constexpr uint32_t kCapacity = 16;
    int32_t* m_counters[kCapacity];
    int32_t m_uses[kCapacity];
    uint32_t m_count = 0;
};

class PRenderCounterListBuilder {
public:
    void add(int32_t* counter)
    {
        if (counter)
            m_counters[m_count++] = counter;
    }
    // False when the segment has more vertex blocks than the device has input slots.
    bool addBlockEntries(const PGeometry::PMeshSegment& segment, const PGeometry::PIndexDataBlock* indices)
    {
        if (segment.m_vertexData.getCount() > kCapacity - 4)
            return false;
        for (uint32_t b = 0; b < segment.m_vertexData.getCount(); ++b) {
            PGeometry::PDataBlockD3D11& block = *segment.getVertexDataBlock(b);
            if (block.m_currentBuffer < block.m_buffers.getCount())
                add(&block.m_buffers[block.m_currentBuffer].m_useCount);
        }
        if (indices && indices->m_currentBuffer < indices->m_buffers.getCount())
            add(&const_cast<PGeometry::PIndexDataBlock*>(indices)->m_buffers[indices->m_currentBuffer].m_useCount);
        return true;
    }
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
    // The scene-wide block, the index block, one vertex block per input slot of the device, and a
    // dynamic mesh with its instance.
    static constexpr uint32_t kCapacity = 4 + 32;
    int32_t* m_counters[kCapacity];
    uint32_t m_count = 0;
};

} // namespace Plinth::PRendering
