#include "engine/rendering/instances/PDynamicMeshInstance.h"

#include <atomic>

#include "engine/core/threads/PThread.h"

namespace Plinth::PRendering {

uint32_t PDynamicMeshInstance::getVertexDataSize(const PDrawContext&) const { return 0; }

uint32_t PDynamicMeshInstance::fillVertexData(void*, const PDrawContext&) const { return 0; }

void PDynamicMeshInstance::waitUntilIdle() const
{
    // The render thread lowers the count after each draw that used the instance.
    while (std::atomic_ref<int32_t>(const_cast<int32_t&>(m_inFlightCount)).load() != 0)
        PThread::sleep(1);
}

} // namespace Plinth::PRendering
