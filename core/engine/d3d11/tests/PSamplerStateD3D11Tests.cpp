/*
 * Checks how sampler settings turn into a Direct3D 11 sampler description and how the device
 * object follows from it. Two tests call describe alone: one makes a change to a default sampler
 * and the matching change to a default description, then compares the bytes, and the other walks
 * the filter table. The last test creates the device sampler under the context lock, compares its
 * description with the one from describe, and checks that the settings stay locked from creation
 * until release.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// The description the defaults give; each case changes what it names.
PSamplerDescD3D11 defaultDesc()
{
    // Filter 0x15 is linear for minification, magnification and mip levels. Address mode 1 repeats
    // the texture in all three directions, and the level range is unlimited.
    return {0x15, 1, 1, 1, 0.0f, 1, 1, {0.0f, 0.0f, 0.0f, 0.0f}, -FLT_MAX, FLT_MAX};
}

TEST(SamplerDescription, SettingsTranslateByteForByte)
{
    struct Case {
        const char* name;
        void (*change)(PSamplerState&);
        uint32_t maxAnisotropy;
        void (*expect)(PSamplerDescD3D11&);
    };
    // A positive anisotropy loses its fraction and is capped: 8.9 gives 8 under a limit of 16 and
    // 4 under a limit of 4, while a negative one takes the limit. Any of these selects filter
    // 0x55, even with minification filter 0. Comparison adds 0x80, so 0x15 becomes 0x95 and 0x55
    // becomes 0xD5. Wrap settings 0, 2 and 9 all clamp (3), 3 uses the border (4) and 4 mirrors
    // (2).
    const Case cases[] = {
        {"defaults", [](PSamplerState&) {}, 16, [](PSamplerDescD3D11&) {}},
        {"anisotropy 8.9 under 16", [](PSamplerState& s) { s.m_maxAnisotropy = 8.9f; s.m_minFilter = 0; }, 16,
         [](PSamplerDescD3D11& d) { d.Filter = 0x55; d.MaxAnisotropy = 8; }},
        {"anisotropy limited to 4", [](PSamplerState& s) { s.m_maxAnisotropy = 8.9f; }, 4,
         [](PSamplerDescD3D11& d) { d.Filter = 0x55; d.MaxAnisotropy = 4; }},
        {"negative anisotropy asks for the most", [](PSamplerState& s) { s.m_maxAnisotropy = -1.0f; }, 16,
         [](PSamplerDescD3D11& d) { d.Filter = 0x55; d.MaxAnisotropy = 16; }},
        {"comparison", [](PSamplerState& s) { s.setEnableCompare(true); }, 16,
         [](PSamplerDescD3D11& d) { d.Filter = 0x95; d.ComparisonFunc = 4; }},
        {"anisotropic comparison", [](PSamplerState& s) { s.setEnableCompare(true); s.m_maxAnisotropy = 2.0f; }, 16,
         [](PSamplerDescD3D11& d) { d.Filter = 0xD5; d.ComparisonFunc = 4; d.MaxAnisotropy = 2; }},
        {"border colour bytes",
         [](PSamplerState& s) { s.m_borderColor = 0xFF0000FF; s.m_wrapS = 3; }, 16,
         [](PSamplerDescD3D11& d) { d.AddressU = 4; d.BorderColor[0] = 1.0f; d.BorderColor[3] = 1.0f; }},
        {"clamp, mirror and above the table",
         [](PSamplerState& s) { s.m_wrapS = 2; s.m_wrapT = 4; s.m_wrapR = 9; }, 16,
         [](PSamplerDescD3D11& d) { d.AddressU = 3; d.AddressV = 2; d.AddressW = 3; }},
        {"wrap 0 clamps", [](PSamplerState& s) { s.m_wrapS = s.m_wrapT = s.m_wrapR = 0; }, 16,
         [](PSamplerDescD3D11& d) { d.AddressU = d.AddressV = d.AddressW = 3; }},
        {"bias; base and top level change nothing",
         [](PSamplerState& s) { s.m_lodBias = -1.5f; s.m_baseLevel = 3; s.m_maxLevel = 4; }, 16,
         [](PSamplerDescD3D11& d) { d.MipLODBias = -1.5f; }},
        {"anisotropy 0", [](PSamplerState& s) { s.m_maxAnisotropy = 0.0f; }, 16,
         [](PSamplerDescD3D11& d) { d.MaxAnisotropy = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSamplerState sampler;
        c.change(sampler);
        PSamplerDescD3D11 expected = defaultDesc();
        c.expect(expected);
        const PSamplerDescD3D11 desc = sampler.describe(c.maxAnisotropy);
        EXPECT_EQ(desc.Filter, expected.Filter);
        EXPECT_EQ(desc.MaxAnisotropy, expected.MaxAnisotropy);
        // Covers the fields without a check of their own, such as address modes, bias and border.
        // It compares bits, so 0.0 and -0.0 would count as different; the two checks before it
        // give readable values when they fail.
        EXPECT_EQ(memcmp(&desc, &expected, sizeof desc), 0);
    }
}

TEST(SamplerDescription, FilterTableByMinificationAndMagnification)
{
    // By minification filter 0 to 7: point, then linear magnification.
    const uint32_t filters[][2] = {
        {0x00, 0x04}, {0x10, 0x14}, {0x00, 0x04}, {0x10, 0x14}, {0x01, 0x05}, {0x11, 0x15}, {0x00, 0x00}, {0x00, 0x00},
    };
    // Linear minification contributes 0x10, linear magnification 0x04 and linear mip filtering
    // 0x01, so row 5 with linear magnification is 0x15. Rows 6 and 7 give 0 whatever the
    // magnification, as does 200 below.
    for (uint32_t minFilter = 0; minFilter < std::size(filters); ++minFilter) {
        for (uint32_t magFilter = 0; magFilter < 2; ++magFilter) {
            PSamplerState sampler;
            sampler.m_minFilter = uint8_t(minFilter);
            sampler.m_magFilter = uint8_t(magFilter);
            EXPECT_EQ(sampler.describe(16).Filter, filters[minFilter][magFilter]) << minFilter << " " << magFilter;
        }
    }
    PSamplerState sampler;
    sampler.m_minFilter = 200;
    EXPECT_EQ(sampler.describe(16).Filter, 0u);
}

TEST(SamplerStateD3D11, TheDeviceSamplerIsMadeFromTheDescriptionAndLocksTheSettings)
{
    PD3D11ContextLock lock;
    PSamplerState sampler;
    sampler.m_maxAnisotropy = 4.0f;
    sampler.m_borderColor = 0x80FF0000;
    sampler.m_wrapT = 3;
    ASSERT_EQ(sampler.createPlatformData(), PE_OK);
    ASSERT_NE(sampler.m_samplerState, nullptr);
    EXPECT_TRUE(sampler.isCreated());
    // The limit comes from the device, so the expected description is made with the context's
    // value rather than a fixed one.
    const PSamplerDescD3D11 expected = sampler.describe(getD3D11Context().getMaxAnisotropy());
    const PSamplerDescD3D11 made = describeSampler(sampler.m_samplerState);
    EXPECT_EQ(made.Filter, 0x55u);
    EXPECT_EQ(memcmp(&made, &expected, sizeof made), 0);
    // While the device object exists the setter refuses changes, which keeps settings and object
    // in agreement; after the release below the same call succeeds.
    EXPECT_EQ(sampler.setWrapS(0), PE_ALREADY_SET);
    // A second creation keeps the object.
    ID3D11SamplerState* object = sampler.m_samplerState;
    EXPECT_EQ(sampler.createPlatformData(), PE_OK);
    EXPECT_EQ(sampler.m_samplerState, object);

    EXPECT_EQ(sampler.releasePlatformData(), PE_OK);
    EXPECT_EQ(sampler.m_samplerState, nullptr);
    EXPECT_FALSE(sampler.isCreated());
    EXPECT_EQ(sampler.setWrapS(0), PE_OK);
    // Releasing again with nothing left to release still reports success.
    EXPECT_EQ(sampler.releasePlatformData(), PE_OK);
}

} // namespace
} // namespace Plinth::Testing
