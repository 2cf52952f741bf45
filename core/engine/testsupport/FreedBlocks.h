#pragma once
// Records the blocks handed back to the engine allocator while it lives, so that tests can tell
// that a text was released. The allocator frees inline, straight to free, so every test program
// wraps free at link time (the support library asks for it) and the record holds malloc
// addresses: a block is known by its own for alignments up to malloc's, the engine's usual ones.
#include <mutex>
#include <vector>

namespace Plinth::Testing {

class FreedBlocks {
public:
    FreedBlocks();
    ~FreedBlocks();
    FreedBlocks(const FreedBlocks&) = delete;
    FreedBlocks& operator=(const FreedBlocks&) = delete;

    bool contains(const void* block) const;

    // Called by the wrapped free, on whichever thread frees.
    void record(const void* raw);

private:
    mutable std::mutex m_lock;
    std::vector<const void*> m_raws;
};

} // namespace Plinth::Testing
