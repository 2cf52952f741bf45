#pragma once
// The in-flight counters a recorded draw or dispatch raises, gathered on the stack, then written
// into the command's counter list in the data area: the scene-wide block's and, for a segment's
// draws, its vertex blocks' and its index block's entries in use. The render thread lowers each by
// one per command that ran.
#include <atomic>
#include <cstdint>

#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/PRenderCommand.h"

namespace Plinth::PRendering {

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
        if (segment.m_vertexData.getCount() > kCapacity - 2)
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
    // Writes the list into `place` and raises every counter by `uses`.
    PRenderCounterList* write(void* place, int32_t uses) const
    {
        auto* list = static_cast<PRenderCounterList*>(place);
        list->m_count = m_count;
        auto** pointers = reinterpret_cast<int32_t**>(list + 1);
        for (uint32_t i = 0; i < m_count; ++i) {
            pointers[i] = m_counters[i];
            std::atomic_ref<int32_t>(*m_counters[i]).fetch_add(uses);
        }
        return list;
    }

private:
    // The scene-wide block, the index block and one vertex block per input slot of the device.
    static constexpr uint32_t kCapacity = 2 + 32;
    int32_t* m_counters[kCapacity];
    uint32_t m_count = 0;
};

} // namespace Plinth::PRendering
