/*
 * Each free in a wrapped program passes through here, and the address is noted when a FreedBlocks
 * is alive. The atomic pointer publishes the one current recorder to all threads, and its mutex
 * guards the list they append to.
 */
#include "engine/testsupport/FreedBlocks.h"

#include <algorithm>
#include <atomic>

#include "engine/core/memory/PMemory.h"

namespace {

std::atomic<Plinth::Testing::FreedBlocks*> sRecording = nullptr;

} // namespace

// free(void*), under the names that ld's --wrap gives it.
extern "C" void __real_free(void* raw);

extern "C" void __wrap_free(void* raw)
{
    if (raw) {
        // Noted before the release, so a block is on record by the time its free returns.
        if (Plinth::Testing::FreedBlocks* recording = sRecording.load(std::memory_order_acquire))
            recording->record(raw);
    }
    __real_free(raw);
}

namespace Plinth::Testing {

FreedBlocks::FreedBlocks() { sRecording.store(this, std::memory_order_release); }

FreedBlocks::~FreedBlocks() { sRecording.store(nullptr, std::memory_order_release); }

void FreedBlocks::record(const void* raw)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_raws.push_back(raw);
}

bool FreedBlocks::contains(const void* block) const
{
    const void* raw = PMemoryLayout::usualRawAddress(block);
    const std::lock_guard<std::mutex> hold(m_lock);
    // Addresses are never taken off the list, so one that malloc hands out again still counts as
    // freed.
    return std::find(m_raws.begin(), m_raws.end(), raw) != m_raws.end();
}

} // namespace Plinth::Testing
