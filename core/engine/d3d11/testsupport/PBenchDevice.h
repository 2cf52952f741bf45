#pragma once
// What the device benchmarks share: the rendering classes registered, a hidden window with the
// context's device over it, and the render thread with a renderer recording into a command buffer of
// its own. Each says on stderr what could not start and answers 1 then.
#include <cstdint>
#include <functional>

namespace Plinth::PRendering {

class PRenderer;

// The rendering classes registered, a hidden window of the size and the device over it with rings
// of the sizes; `measure` runs on it, and everything is released again in reverse. Its status.
int runOnBenchDevice(uint32_t width, uint32_t height, uint32_t vertexRingBytes, uint32_t constantRingBytes,
                     const std::function<int()>& measure);

// With the device made: the render thread on the back end's table and a renderer over a command
// buffer of the renderer's default sizes; `measure` runs with the renderer, which finishes its
// recording before the thread stops. Its status.
int runWithRenderer(const std::function<int(PRenderer&)>& measure);

} // namespace Plinth::PRendering
