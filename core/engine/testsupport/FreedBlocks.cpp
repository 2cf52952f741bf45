#include "engine/testsupport/FreedBlocks.h"

#include <algorithm>

namespace {

std::vector<const void*>* sRecording = nullptr;

} // namespace

// Plinth::deallocate(void*), under the names that ld's --wrap gives it.
extern "C" void __real__ZN6Plinth10deallocateEPv(void* block);

extern "C" void __wrap__ZN6Plinth10deallocateEPv(void* block)
{
    if (sRecording && block)
        sRecording->push_back(block);
    __real__ZN6Plinth10deallocateEPv(block);
}

namespace Plinth::Testing {

FreedBlocks::FreedBlocks() { sRecording = &m_blocks; }

FreedBlocks::~FreedBlocks() { sRecording = nullptr; }

bool FreedBlocks::contains(const void* block) const
{
    return std::find(m_blocks.begin(), m_blocks.end(), block) != m_blocks.end();
}

} // namespace Plinth::Testing
