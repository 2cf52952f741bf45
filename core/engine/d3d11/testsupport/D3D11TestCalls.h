#pragma once
// Direct3D calls the tests make themselves, on the context's device, to set up what they then
// check through the back end. Each answers PE_UNKNOWN_ERROR when a call fails.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::Testing {

// A small window of the given client size that is never shown; null when it cannot be made.
void* createHiddenWindow(uint32_t width, uint32_t height);
void destroyWindow(void* window);

// Clears the swap chain's buffer 0 through a view of the test's own.
PResult clearBackBuffer(const float (&colour)[4]);
// Clears the colour target bound in slot 0 and the bound depth target (to 1); PE_UNKNOWN_ERROR when
// either is missing.
PResult clearBoundTargets(const float (&colour)[4]);
// Clears the immediate context's state behind the back end, as a program drawing on it itself
// leaves it changed.
void clearDeviceStateBehindTheBackEnd();
// Writes a rectangle of red, green, blue, alpha texels (rows top to bottom) into buffer 0.
PResult writeBackBufferTexels(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const uint8_t* texels);

// A reference to buffer 0 held for a while, which keeps the swap chain from resizing its buffers.
class HeldBackBuffer {
public:
    HeldBackBuffer();
    ~HeldBackBuffer();
    HeldBackBuffer(const HeldBackBuffer&) = delete;
    HeldBackBuffer& operator=(const HeldBackBuffer&) = delete;

private:
    void* m_buffer = nullptr;
};

} // namespace Plinth::Testing
