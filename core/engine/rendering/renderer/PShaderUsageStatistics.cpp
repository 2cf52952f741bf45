/*
 * Counts draws per combination of effect variant, pass and context variant index in one flat
 * table, then prints and zeroes the counts on request. Counting and dumping take the same mutex,
 * so threads may draw while a dump runs. Switching the table on and off swaps the shared instance
 * outside that mutex.
 */
#include "engine/rendering/renderer/PShaderUsageStatistics.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"

namespace Plinth::PRendering {

PResult PShaderUsageStatistics::enable()
{
    if (s_instance)
        return PE_OK;
    auto* statistics = new (std::nothrow) PShaderUsageStatistics;
    if (!statistics)
        return PE_OUT_OF_MEMORY;
    if (const PResult result = statistics->m_mutex.initialise(); result != PE_OK) {
        delete statistics;
        return result;
    }
    // Published only once its mutex works, so get() never hands out a table that cannot be locked.
    s_instance = statistics;
    return PE_OK;
}

void PShaderUsageStatistics::disable()
{
    delete s_instance;
    s_instance = nullptr;
}

void PShaderUsageStatistics::count(const PEffectVariant& variant, const PSceneRenderPass& pass,
                                   int32_t contextVariantIndex)
{
    PMutexLock lock(m_mutex);
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        if (entry.m_variant == &variant && entry.m_pass == &pass && entry.m_contextVariantIndex == contextVariantIndex) {
            ++entry.m_count;
            return;
        }
    }
    // The array's count serves as capacity: the first entry makes room for 16, the seventeenth for
    // 32.
    if (m_entryCount == m_entries.getCount() && m_entries.resize(std::max(16u, 2 * m_entryCount)) != PE_OK)
        return;
    // Entries match by address and dump reads through these pointers, so variant and pass must
    // still exist at the next dump.
    m_entries[m_entryCount++] = {&variant, &pass, contextVariantIndex, 1};
}

void PShaderUsageStatistics::dump(uint32_t frameCount)
{
    if (frameCount == 0)
        return;
    PMutexLock lock(m_mutex);
    bool headed = false;
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        if (entry.m_count == 0)
            continue;
        if (!headed) {
            PError::report(PChannel::Detail, "Shader usage statistics averaged over %d frames\n", int32_t(frameCount));
            headed = true;
        }
        // " name" for each named material switch, cut short rather than overrun.
        char switches[256] = {};
        size_t length = 0;
        const PArray<PMaterialSwitch>& settings = entry.m_variant->m_switches;
        for (uint32_t s = 0; s < settings.getCount(); ++s) {
            const char* name = settings[s].m_name.getText();
            if (!name || !*name)
                continue;
            // One byte stays free for the terminator. At length 250 the room is 5, so "Shadow"
            // gives min(5, 7) = 5: a space and four letters.
            const size_t room = sizeof switches - 1 - length;
            const size_t taken = std::min(room, 1 + strlen(name));
            if (taken > 0) {
                switches[length] = ' ';
                memcpy(switches + length + 1, name, taken - 1);
            }
            length += taken;
        }
        const char* passName = entry.m_pass->m_passType ? entry.m_pass->m_passType->getName() : "";
        PError::report(PChannel::Detail, "MatSwitches:%s SceneRenderPass:%s ContextVariantIndex:%d Usage:%f\n",
                       switches, passName, entry.m_contextVariantIndex,
                       double(float(entry.m_count) * (1.0f / float(frameCount))));
        // The entry itself stays, so the next draw of this combination finds it without growing
        // the table.
        entry.m_count = 0;
    }
}

} // namespace Plinth::PRendering
