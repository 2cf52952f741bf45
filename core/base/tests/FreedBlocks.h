#pragma once
// Records the blocks handed back to the engine allocator while it lives, so that tests can tell
// that a text was released. The test program wraps Plinth::deallocate at link time.
#include <vector>

namespace Vornak::Testing {

class FreedBlocks {
public:
    FreedBlocks();
    ~FreedBlocks();
    FreedBlocks(const FreedBlocks&) = delete;
    FreedBlocks& operator=(const FreedBlocks&) = delete;

    bool contains(const void* block) const;

private:
    std::vector<const void*> mBlocks;
};

} // namespace Vornak::Testing
