/*
 * Sets up the class registry, a hidden window and the device for the test program, and takes them
 * down starting with the device. A failed ASSERT in SetUp returns at once, so the later steps do
 * not run. Message boxes go to keepBox, which stores them in the list that ScopedD3D11Seams
 * empties at both ends of its scope.
 */
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"

#include "engine/core/diagnostics/PMessageBox.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/PUtilityRendering.h"

namespace Plinth::Testing {

using namespace PRendering;

namespace {

void* g_window = nullptr;

void keepBox(const char* caption, const char* text) { ScopedD3D11Seams::boxes().emplace_back(caption, text); }

} // namespace

void D3D11TestEnvironment::SetUp()
{
    PNamespace::terminateClasses();
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    ASSERT_EQ(PUtilityRendering::instance().initialize(), PE_OK);
    ASSERT_EQ(PUtilityRendering::registerPlatformClasses(), PE_OK);
    // Comes after the registration steps, so that the core, rendering and platform classes are all
    // registered by then.
    PNamespace::initialiseClasses();

    g_window = createHiddenWindow(kWidth, kHeight);
    ASSERT_NE(g_window, nullptr);
    // A device failure would otherwise wait for a click no one gives.
    PMessageBox::setHandler(keepBox);
    PD3D11ContextLock lock;
    PDeviceParameters parameters;
    parameters.m_window = g_window;
    parameters.m_width = kWidth;
    parameters.m_height = kHeight;
    // The rings get the sizes the game asks for.
    ASSERT_EQ(getD3D11Context().initialize(&parameters, 1u << 20, 1u << 18), PE_OK);
}

void D3D11TestEnvironment::TearDown()
{
    {
        // The device and swap chain are released under the lock while their window still exists;
        // the block ends the lock before the window goes. EXPECT lets the rest of the teardown run
        // when a check fails.
        PD3D11ContextLock lock;
        PD3D11Context& context = getD3D11Context();
        context.releaseDevice();
        EXPECT_EQ(context.getDevice(), nullptr);
        EXPECT_EQ(context.getImmediateContext(), nullptr);
        EXPECT_EQ(context.getSwapChain(), nullptr);
        EXPECT_EQ(context.getDisplay().getIndirectArgsBuffer(), nullptr);
    }
    destroyWindow(g_window);
    g_window = nullptr;
    PUtilityRendering::instance().terminate();
    PNamespace::terminateClasses();
}

void* D3D11TestEnvironment::window() { return g_window; }

// The seams are copied before the test can change them. The list of boxes is shared, so a nested
// scope would empty the outer one's.
ScopedD3D11Seams::ScopedD3D11Seams() : m_saved(getD3D11Seams()) { boxes().clear(); }

ScopedD3D11Seams::~ScopedD3D11Seams()
{
    getD3D11Seams() = m_saved;
    boxes().clear();
}

std::vector<std::pair<std::string, std::string>>& ScopedD3D11Seams::boxes()
{
    // Built on first use, so keepBox can add to it whether or not a ScopedD3D11Seams exists.
    static std::vector<std::pair<std::string, std::string>> kept;
    return kept;
}

} // namespace Plinth::Testing
