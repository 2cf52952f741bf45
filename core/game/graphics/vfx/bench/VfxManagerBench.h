#pragma once
// The effects manager's frame against the particle and trail work it drives, done directly.

namespace Vornak::Graphics {

// Prints the figure; 0, or 1 when the scene cannot be built. Needs the particle module started
// and the global thread pool running.
int measureVfxManager();

} // namespace Vornak::Graphics
