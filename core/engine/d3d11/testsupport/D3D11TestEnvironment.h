#pragma once
// The one Direct3D 11 device of the test program. The environment registers the rendering classes
// as the rendering tests do, opens a small hidden window, creates the device and its swap chain
// through the process-wide context, and releases both at the end. Tests take PD3D11ContextLock
// around their Direct3D work as every thread of the engine does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11Seams.h"

namespace Plinth::Testing {

class D3D11TestEnvironment : public ::testing::Environment {
public:
    static constexpr uint32_t kWidth = 64;
    static constexpr uint32_t kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    // The swap chain's window.
    static void* window();
};

// One device for the whole program, whichever test files include this: registered here rather than
// beside the environment's code, which a program takes from the support library only when it uses it.
inline ::testing::Environment* const g_d3d11Environment = ::testing::AddGlobalTestEnvironment(new D3D11TestEnvironment);

// Replaces the back end's platform answers for one test and restores them after; the boxes that
// device failures would show are kept instead (caption, text).
class ScopedD3D11Seams {
public:
    ScopedD3D11Seams();
    ~ScopedD3D11Seams();
    ScopedD3D11Seams(const ScopedD3D11Seams&) = delete;
    ScopedD3D11Seams& operator=(const ScopedD3D11Seams&) = delete;

    PRendering::PD3D11Seams& seams() { return PRendering::getD3D11Seams(); }
    static std::vector<std::pair<std::string, std::string>>& boxes();

private:
    PRendering::PD3D11Seams m_saved;
};

} // namespace Plinth::Testing
