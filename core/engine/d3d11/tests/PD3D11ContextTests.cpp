/*
 * Tests the context itself: its device and swap chain, reading back and resizing the back buffer,
 * its settings, and how it behaves when no device can be made. The device tests share the
 * process-wide context under its lock, so whatever they change must be put back for the next test.
 * The failure and settings tests construct contexts of their own, and where they initialise one,
 * they make the platform refuse the device or pass no parameters. Replaced platform behaviour,
 * such as a refused feature level or a sample limit, is set through a scoped object.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;

TEST(PD3D11ContextDevice, IsMadeAtFeatureLevel11WithItsSwapChain)
{
    PD3D11ContextLock lock;
    const PD3D11Context& context = getD3D11Context();
    EXPECT_NE(context.getDevice(), nullptr);
    EXPECT_NE(context.getImmediateContext(), nullptr);
    EXPECT_NE(context.getSwapChain(), nullptr);
    EXPECT_EQ(context.getFeatureLevel(), 0xb000u);
    EXPECT_EQ(context.isInitialised(), 1);
    uint32_t width = 0, height = 0, rowBytes = 0;
    EXPECT_EQ(context.getBackBufferSize(width, height, rowBytes), PE_OK);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // Counts 3 bytes a texel, the layout readBackBuffer writes, not the 4 bytes a texel has in the
    // buffer.
    EXPECT_EQ(rowBytes, kWidth * 3);
}

// The back buffer comes back as rows of red, green and blue, the bottom row first.
TEST(PD3D11ContextDevice, ReadsTheBackBufferBackBottomRowFirst)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    // These values convert to whole bytes, 0.2 x 255 = 51 and 0.6 x 255 = 153, so the comparisons
    // below can be exact.
    ASSERT_EQ(clearBackBuffer({0.2f, 0.6f, 1.0f, 1.0f}), PE_OK);
    // The top row and the bottom-left texel get colours of their own.
    std::vector<uint8_t> topRow(kWidth * 4);
    for (uint32_t x = 0; x < kWidth; ++x) {
        const uint8_t texel[4] = {10, 20, 30, 255};
        std::copy(texel, texel + 4, topRow.begin() + x * 4);
    }
    ASSERT_EQ(writeBackBufferTexels(0, 0, kWidth, 1, topRow.data()), PE_OK);
    const uint8_t bottomLeft[4] = {200, 100, 50, 255};
    // Written in Direct3D's order, where row 0 is the top; this texel is the first one in the
    // read-back.
    ASSERT_EQ(writeBackBufferTexels(0, kHeight - 1, 1, 1, bottomLeft), PE_OK);

    // Prefilled with a value that is in none of the expected colours, so bytes the read leaves
    // alone are noticed.
    std::vector<uint8_t> pixels(kWidth * kHeight * 3, 0xee);
    ASSERT_EQ(context.readBackBuffer(pixels.data()), PE_OK);
    const auto pixel = [&](uint32_t x, uint32_t rowFromBottom) {
        // Row 0 here is the bottom of the image, so the top row written above is found at kHeight
        // - 1.
        const uint8_t* at = &pixels[(rowFromBottom * kWidth + x) * 3];
        return std::array<uint8_t, 3>{at[0], at[1], at[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<uint8_t, 3>{200, 100, 50}));
    EXPECT_EQ(pixel(1, 0), (std::array<uint8_t, 3>{51, 153, 255}));
    EXPECT_EQ(pixel(kWidth - 1, kHeight / 2), (std::array<uint8_t, 3>{51, 153, 255}));
    EXPECT_EQ(pixel(0, kHeight - 1), (std::array<uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), (std::array<uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(context.readBackBuffer(nullptr), PE_NULL_POINTER);
}

TEST(PD3D11ContextDevice, NestedLocksOnOneThreadDoNotBlock)
{
    PD3D11ContextLock outer;
    PD3D11ContextLock inner;
    EXPECT_TRUE(outer.isHeld());
    EXPECT_TRUE(inner.isHeld());
    // The mutex is shared by all locks and counts how often it is held, so this expects that
    // nothing further out on the thread holds it already.
    EXPECT_EQ(PD3D11ContextLock::getMutex().getLockCount(), 2);
}

// Rendering and geometry make their objects on the process-wide context's device; a context built
// for a test, and gone again, never takes its place.
TEST(PD3D11ContextDevice, OnlyTheProcessWideContextIsTheRenderDevice)
{
    PD3D11ContextLock lock;
    const PRenderDevice& processWide = getD3D11Context();
    {
        // Checked while the local context lives and again after it is gone, so neither its
        // constructor nor its destructor may touch the registered device.
        const PD3D11Context local;
        EXPECT_EQ(&getRenderDevice(), &processWide);
    }
    EXPECT_EQ(&getRenderDevice(), &processWide);
    EXPECT_NE(getRenderDevice().getDevice(), nullptr);
    EXPECT_EQ(getRenderDevice().getFeatureLevel(), 0xb000u);
}

// The first adapter is reported, and its first output's modes are listed.
TEST(PD3D11ContextDevice, DisplayModesOfTheFirstAdapterAreListed)
{
    CapturingSink sink;
    // Starts at a wrong value, to show that the call sets the index itself.
    uint32_t adapterIndex = 7;
    std::vector<PDisplayMode> modes;
    EXPECT_EQ(enumerateDisplayModes(adapterIndex, modes), PE_OK);
    EXPECT_EQ(adapterIndex, 0u);
    // Without this, the loop over the formats would pass on an empty list.
    ASSERT_FALSE(modes.empty());
    for (const PDisplayMode& mode : modes)
        EXPECT_EQ(mode.m_format, 28u);
    const char* const starts[] = {"Adapter 0 : ", "     Shared Mem : ", "     Video Mem : ", "     Vendor ID : "};
    ASSERT_EQ(sink.m_lines.size(), std::size(starts));
    for (size_t i = 0; i < std::size(starts); ++i) {
        EXPECT_EQ(sink.m_lines[i].channel, 0);
        // rfind with position 0 tests for a prefix, leaving the adapter's own values free to vary
        // between machines.
        EXPECT_EQ(sink.m_lines[i].text.rfind(starts[i], 0), 0u) << sink.m_lines[i].text;
    }
    EXPECT_EQ(sink.m_lines[3].text.size(), std::string("     Vendor ID : 12345678\n").size());
}

std::vector<uint8_t> readBack(PD3D11Context& context)
{
    uint32_t width = 0, height = 0, rowBytes = 0;
    context.getBackBufferSize(width, height, rowBytes);
    // Sized from the context and not from the constants, so it also fits after a resize.
    std::vector<uint8_t> pixels(size_t(rowBytes) * height, 0xee);
    EXPECT_EQ(context.readBackBuffer(pixels.data()), PE_OK);
    return pixels;
}

// The size is kept in several places: the swap chain, both textures, both surfaces and the bound
// targets. Comparing them together catches a resize that updates some and misses others.
void expectMainSurfaces(const PD3D11Context& context, uint32_t width, uint32_t height)
{
    uint32_t bufferWidth = 0, bufferHeight = 0, rowBytes = 0;
    context.getBackBufferSize(bufferWidth, bufferHeight, rowBytes);
    EXPECT_EQ(bufferWidth, width);
    EXPECT_EQ(bufferHeight, height);
    EXPECT_EQ(context.getDisplay().getBackBufferTexture().m_width, width);
    EXPECT_EQ(context.getDisplay().getBackBufferTexture().m_height, height);
    EXPECT_STREQ(context.getDisplay().getBackBufferTexture().getFormatName(), "RGBA8");
    EXPECT_EQ(context.getDisplay().getDepthTexture().m_width, width);
    EXPECT_EQ(context.getDisplay().getDepthTexture().m_height, height);
    EXPECT_STREQ(context.getDisplay().getDepthTexture().getFormatName(), "DEPTH24S8");
    EXPECT_EQ(context.getDisplay().getDepthTexture().m_mipmapCount, 0u);
    EXPECT_EQ(context.getDisplay().getBackBufferSurface().m_width, width);
    EXPECT_EQ(context.getDisplay().getBackBufferSurface().m_height, height);
    EXPECT_STREQ(context.getDisplay().getBackBufferSurface().m_format, "RGBA8");
    EXPECT_EQ(context.getDisplay().getDepthSurface().m_width, width);
    EXPECT_STREQ(context.getDisplay().getDepthSurface().m_format, "DEPTH24S8");
    EXPECT_EQ(context.getTargets().getTargetWidth(), width);
    EXPECT_EQ(context.getTargets().getTargetHeight(), height);
}

TEST(PD3D11ContextDevice, MainTargetsTakeTheSwapChainsSizeAndSampling)
{
    PD3D11ContextLock lock;
    const PD3D11Context& context = getD3D11Context();
    expectMainSurfaces(context, kWidth, kHeight);
    for (const PRenderTarget* target : {&context.getDisplay().getBackBufferTarget(), &context.getDisplay().getDepthTarget()}) {
        EXPECT_EQ(target->m_msaaType, 0);
        // The main targets are single-sampled, so no resolve may be requested for them.
        EXPECT_EQ(target->m_renderTargetFlags & PRenderTargetBase::kResolveMultisampled, 0);
    }
    EXPECT_NE(context.getDisplay().getBackBufferTarget().m_colourView, nullptr);
    EXPECT_NE(context.getDisplay().getDepthTarget().m_depthView, nullptr);
    EXPECT_TRUE(context.getDisplay().getDefaultSamplerState().isCreated());
    EXPECT_NE(context.getDisplay().getIndirectArgsBuffer(), nullptr);
    EXPECT_TRUE(getD3D11Context().present());
}

// The buffers change size and the main targets come back bound with usable views; a resize the
// swap chain refuses keeps the old buffers, seen through new views.
TEST(PD3D11ContextDevice, ResizeKeepsUsableViews)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    // Asking for the present size again is not an error.
    EXPECT_EQ(context.resize(kWidth, kHeight), PE_OK);

    ASSERT_EQ(context.resize(96, 40), PE_OK);
    expectMainSurfaces(context, 96, 40);
    // Clears whatever is bound, then reads the swap chain's buffer; the colour arrives there only
    // if the new view was bound after the resize.
    ASSERT_EQ(clearBoundTargets({1.0f, 0.0f, 0.2f, 1.0f}), PE_OK);
    std::vector<uint8_t> pixels = readBack(context);
    ASSERT_EQ(pixels.size(), 96u * 40u * 3u);
    // The last pixel read is the top right one, at the far end of all 96 x 40 x 3 bytes.
    EXPECT_EQ((std::array<uint8_t, 3>{pixels[pixels.size() - 3], pixels[pixels.size() - 2], pixels.back()}),
              (std::array<uint8_t, 3>{255, 0, 51}));

    {
        // DXGI cannot resize its buffers while a reference to one is outstanding, and this object
        // holds one until the scope ends. The call still reports PE_OK, so a caller learns from
        // the size, still 96 x 40, that nothing changed.
        HeldBackBuffer held;
        EXPECT_EQ(context.resize(kWidth, kHeight), PE_OK);
    }
    expectMainSurfaces(context, 96, 40);
    // Drawing and reading once more shows that the views were made again over the old buffers.
    ASSERT_EQ(clearBoundTargets({0.0f, 1.0f, 0.0f, 1.0f}), PE_OK);
    pixels = readBack(context);
    EXPECT_EQ((std::array<uint8_t, 3>{pixels[0], pixels[1], pixels[2]}), (std::array<uint8_t, 3>{0, 255, 0}));

    // The context is shared, and other tests expect the original size.
    ASSERT_EQ(context.resize(kWidth, kHeight), PE_OK);
    expectMainSurfaces(context, kWidth, kHeight);
}

TEST(PD3D11ContextDevice, SampleCountsFallToWhatTheFormatSupports)
{
    constexpr uint32_t kRgba8 = 28;
    PD3D11ContextLock lock;
    const PD3D11Context& context = getD3D11Context();
    // This driver has 1 and 4 samples only.
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 0), 0u);
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 1), 1u);
    // The results fit a request rounded up to a power of two and then lowered until it is
    // supported: 2 falls to 1, 3 becomes 4, and 16 falls to 4.
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 2), 1u);
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 3), 4u);
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 16), 4u);

    ScopedD3D11Seams seams;
    seams.seams().m_maxSampleCount = 16;
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 16), 16u);
    // With counts up to 16 allowed, 9 goes up to 16, while 32 has to come down to it.
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 9), 16u);
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 32), 16u);
    seams.seams().m_maxSampleCount = 2;
    EXPECT_EQ(context.getSupportedSampleCount(kRgba8, 4), 2u);
}

// Refused devices show the box for the level the platform reported; nothing is made.
TEST(PD3D11ContextFailures, RefusedDeviceShowsItsBox)
{
    struct Case {
        uint32_t level;
        const char* text;
    };
    // The text depends on the reported level: below 0xb000 the card is blamed, and from 0xb000 up
    // the device creation.
    const Case cases[] = {
        {0xa100, "This game requires a DirectX 11 compatible video card.\n"},
        {0x9100, "This game requires a DirectX 11 compatible video card.\n"},
        {0xb000, "Unable to create DirectX device.\n"},
        {0xb100, "Unable to create DirectX device.\n"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, and one box is expected each time, so boxes must not pile up
        // from case to case.
        ScopedD3D11Seams seams;
        seams.seams().m_refusedFeatureLevel = c.level;
        PD3D11Context context;
        PDeviceParameters parameters;
        parameters.m_window = D3D11TestEnvironment::window();
        EXPECT_EQ(context.initialize(&parameters, 1024, 512), PE_UNKNOWN_ERROR);
        ASSERT_EQ(ScopedD3D11Seams::boxes().size(), 1u) << c.level;
        EXPECT_EQ(ScopedD3D11Seams::boxes()[0].first, "DirectX Error");
        EXPECT_EQ(ScopedD3D11Seams::boxes()[0].second, c.text);
        EXPECT_EQ(context.getDevice(), nullptr);
        EXPECT_EQ(context.getSwapChain(), nullptr);
        EXPECT_EQ(context.isInitialised(), 0);
        // A context whose initialise failed must still take calls: present answers false, and the
        // others return PE_NOT_INITIALISED.
        EXPECT_EQ(context.present(), false);
        EXPECT_EQ(context.resize(10, 10), PE_NOT_INITIALISED);
        EXPECT_EQ(context.setFullscreen(true), PE_NOT_INITIALISED);
        std::vector<uint8_t> pixels(3);
        EXPECT_EQ(context.readBackBuffer(pixels.data()), PE_NOT_INITIALISED);
    }
}

TEST(PD3D11ContextFailures, InitialiseWithoutParametersChangesNothing)
{
    PD3D11Context context;
    EXPECT_EQ(context.initialize(nullptr), PE_NULL_POINTER);
    // A initialise with parameters sets blue to 0.8, as the ring test shows, so 0 means that the
    // null check came before any setting was stored.
    EXPECT_EQ(context.getTargets().getClearColour()[2], 0.0f);
    EXPECT_EQ(context.getMaxAnisotropy(), 16u);
    const uint32_t ringBytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(context.initialize(nullptr, ringBytes), PE_NULL_POINTER);
    EXPECT_EQ(context.isInitialised(), 0);
}

TEST(PD3D11ContextSettings, ConstructionGivesTheDefaults)
{
    const PD3D11Context context;
    EXPECT_EQ(context.getMaxAnisotropy(), 16u);
    EXPECT_EQ(context.getTargets().getClearDepth(), 1.0f);
    EXPECT_EQ(context.getDisplay().getRefreshRate(), 60.0f);
    // The defaults are 1 MiB for vertices and 256 KiB for indices.
    EXPECT_EQ(context.getRings().getVertexBytes(), 1048576u);
    EXPECT_EQ(context.getRings().getIndexBytes(), 262144u);
    EXPECT_EQ(context.getDisplay().getDefaultSamplerState().m_minFilter, 0);
    EXPECT_EQ(context.getDisplay().getDefaultSamplerState().m_magFilter, 0);
    EXPECT_EQ(context.getDisplay().getDefaultSamplerState().m_wrapS, 2);
    EXPECT_EQ(context.getDisplay().getDefaultSamplerState().m_wrapT, 2);
    EXPECT_EQ(context.getDisplay().getDefaultSamplerState().m_wrapR, 2);
    // Each main target is tied to its texture from construction on, before either has a size.
    EXPECT_EQ(context.getDisplay().getBackBufferTarget().getTexture(), &context.getDisplay().getBackBufferTexture());
    EXPECT_EQ(context.getDisplay().getDepthTarget().getTexture(), &context.getDisplay().getDepthTexture());
}

// The one-pair entry fills the pair its mode byte names and zeroes the other; the rings take the
// larger of each.
TEST(PD3D11ContextSettings, RingSizesFollowTheModeByte)
{
    struct Case {
        uint8_t firstPair;
        uint32_t expected[4];
    };
    const Case cases[] = {{0, {0, 0, 4096, 512}}, {1, {4096, 512, 0, 0}}};
    for (const Case& c : cases) {
        ScopedD3D11Seams seams;
        // The refusal ends initialise at the device. The settings checked below are stored before
        // that point, so they can be tested without making one.
        seams.seams().m_refusedFeatureLevel = 0xa000;
        PD3D11Context context;
        // Has to be set before initialise, which reads it to choose the pair: 0 puts 4096 and 512
        // in the second pair, and 1 in the first.
        context.getRings().setSizesInFirstPair(c.firstPair);
        PDeviceParameters parameters;
        parameters.m_anisotropy = 4;
        EXPECT_EQ(context.initialize(&parameters, 4096, 512), PE_UNKNOWN_ERROR);
        EXPECT_EQ(std::vector<uint32_t>(std::begin(context.getRings().getRequestedBytes()),
                                        std::end(context.getRings().getRequestedBytes())),
                  std::vector<uint32_t>(c.expected, c.expected + 4));
        // The larger of 0 and 4096, so the ring's size is the same whichever pair was filled.
        EXPECT_EQ(context.getRings().getVertexBytes(), 4096u);
        EXPECT_EQ(context.getRings().getIndexBytes(), 512u);
        EXPECT_EQ(context.getMaxAnisotropy(), 4u);
        EXPECT_EQ(std::vector<float>(std::begin(context.getTargets().getClearColour()),
                                     std::end(context.getTargets().getClearColour())),
                  (std::vector<float>{0.1f, 0.1f, 0.8f, 0.5f}));
    }
    PD3D11Context context;
    // Each pair is vertex bytes, then index bytes. The maximum is taken per kind and not per pair:
    // 20 from 10 and 20, and 700 from 700 and 300.
    const uint32_t ringBytes[4] = {10, 700, 20, 300};
    context.getRings().setRequestedBytes(ringBytes);
    EXPECT_EQ(context.getRings().getVertexBytes(), 20u);
    EXPECT_EQ(context.getRings().getIndexBytes(), 700u);
}

TEST(PD3D11ContextSettings, SampleCountIsClampedToOneToSixteen)
{
    // Zero is raised to 1, and anything above 16 is lowered to it, up to the largest 32-bit value.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {4, 4}, {16, 16}, {17, 16}, {32, 16}, {~0u, 16}};
    for (const auto& [requested, clamped] : cases)
        EXPECT_EQ(PD3D11Display::clampSampleCount(requested), clamped) << requested;
}

// The last mode of the desktop's size gives the refresh rate; without one, 60 Hz.
TEST(PD3D11ContextSettings, RefreshRateIsTheLastModeOfTheDesktopSize)
{
    const PDisplayMode modes[] = {
        {1280, 720, 60, 1, 28, 0, 0},       {1920, 1080, 50, 1, 28, 0, 0},
        {1920, 1080, 59940, 1000, 28, 0, 0}, {1920, 1200, 75, 1, 28, 0, 0},
        {1920, 1080, 144, 1, 28, 0, 0},     {800, 600, 72, 1, 28, 0, 0},
    };
    struct Case {
        uint32_t width, height, numerator, denominator;
    };
    // 1920 x 1080 is listed at 50, 59.94 and 144 Hz, and the last entry wins by its place, not its
    // rate. Width and height must both match, so 1920 x 1200 finds its own 75, and 1024 x 768
    // finds nothing and gets 60 / 1.
    const Case cases[] = {{1920, 1080, 144, 1}, {1920, 1200, 75, 1}, {800, 600, 72, 1}, {1024, 768, 60, 1}};
    for (const Case& c : cases) {
        const PRefreshRate rate = PD3D11Display::findRefreshRate(modes, c.width, c.height);
        EXPECT_EQ(rate.m_numerator, c.numerator) << c.width;
        EXPECT_EQ(rate.m_denominator, c.denominator) << c.width;
    }
    // An empty list takes the same fallback as a size that is not listed.
    const PRefreshRate none = PD3D11Display::findRefreshRate({}, 1920, 1080);
    EXPECT_EQ(none.m_numerator, 60u);
    EXPECT_EQ(none.m_denominator, 1u);
}

} // namespace
} // namespace Plinth::Testing
