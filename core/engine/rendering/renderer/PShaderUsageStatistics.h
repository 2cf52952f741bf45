#pragma once
// How often each context variant of each scene render pass was drawn: a diagnostic kept only
// while switched on, since counting takes a lock per draw. The renderer's dump prints the counts
// averaged over a number of frames and starts them again.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/threads/PMutex.h"

namespace Plinth::PRendering {

class PEffectVariant;
class PSceneRenderPass;

class PShaderUsageStatistics {
public:
    // The table while switched on, else null. Switch it on and off only while nothing draws.
    static PShaderUsageStatistics* get() { return s_instance; }
    // PE_OUT_OF_MEMORY, or the lock's failure, leaves it off.
    static PResult enable();
    static void disable();

    // One more draw of the context variant; the draw goes uncounted when a new entry finds no memory.
    void count(const PEffectVariant& variant, const PSceneRenderPass& pass, int32_t contextVariantIndex);
    // On the detail channel: each context variant drawn since the last dump, with its draws per
    // frame over `frameCount` frames; the counts start again at 0. Nothing for 0 frames.
    void dump(uint32_t frameCount);

private:
    struct Entry {
        const PEffectVariant* m_variant;
        const PSceneRenderPass* m_pass;
        int32_t m_contextVariantIndex;
        uint32_t m_count;
    };

    PMutex m_mutex;
    // The first m_entryCount are in use; the storage doubles as it fills.
    PArray<Entry> m_entries;
    uint32_t m_entryCount = 0;

    static inline PShaderUsageStatistics* s_instance = nullptr;
};

} // namespace Plinth::PRendering
