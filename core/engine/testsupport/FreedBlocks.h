#pragma once
// Records the blocks handed back to the engine allocator while it lives, so that tests can tell
// that a text was released. Every test program wraps Plinth::deallocate at link time (the
// support library asks for it).
#include <vector>

namespace Plinth::Testing {

class FreedBlocks {
public:
    FreedBlocks();
    ~FreedBlocks();
    FreedBlocks(const FreedBlocks&) = delete;
    FreedBlocks& operator=(const FreedBlocks&) = delete;

    bool contains(const void* block) const;

private:
    std::vector<const void*> m_blocks;
};

} // namespace Plinth::Testing
