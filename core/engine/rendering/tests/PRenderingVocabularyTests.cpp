/*
 * Checks the named vocabularies of rendering: light types and shadow-caster types, which have an
 * index and a one-bit mask, and texture formats, which have a code, a size, flags and Direct3D
 * numbers. The static format table can be read without registration, while lookup by code needs
 * formats to be registered first. That registry is shared by the whole process and no fixture
 * resets it, so a test that registers the formats must unregister them before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace RenderingVocabularyTests {

using Testing::Names;
using Testing::allDistinct;
using Testing::listedNames;
using Testing::valueNames;


// ---- light and shadow-caster types

template <class T>
void expectIndexed(const char* const (&names)[4])
{
    // The position in the array is the expected index, so the order of the names matters. Index 3,
    // for instance, must give the mask 1 << 3 = 8, and name and index must lead to the same
    // object.
    for (uint32_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(names[index]);
        T* value = T::findByName(names[index]);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getIndex(), index);
        EXPECT_EQ(value->getMask(), 1u << index);
        EXPECT_EQ(T::getByIndex(index), value);
    }
    EXPECT_EQ(T::getByIndex(4), nullptr);
    // Listing runs backwards, from the highest index to the lowest.
    EXPECT_EQ(listedNames<T>(), Names({names[3], names[2], names[1], names[0]}));
}

TEST(LightAndShadowTypes, IndicesAndMasks)
{
    const char* const lights[] = {"PointLight", "DirectionalLight", "AmbientLight", "SpotLight"};
    const char* const shadows[] = {"NoShadow", "PCFShadowMap", "CascadedShadowMap", "CombinedCascadedShadowMap"};
    expectIndexed<PLightType>(lights);
    expectIndexed<PShadowCasterType>(shadows);
    EXPECT_EQ(PShadowCasterType::findByName("CombinedCascadedShadowMap")->getMask(), 0x8u);
    EXPECT_STREQ(getNamedSemanticDescriptorFor<PLightType>().getName(), "PLightType");
    EXPECT_STREQ(getNamedSemanticDescriptorFor<PShadowCasterType>().getName(), "PShadowCasterType");
}

// ---- texture formats

TEST(TextureFormats, CodesSizesFlagsAndDirect3DFormats)
{
    struct Case {
        const char* name;
        uint32_t code;
        uint32_t bitsPerPixel;
        uint32_t flags;
        // One number per view, in the order of the View values. Colour rows such as RGBA8 repeat
        // one number, DXT1 and BC4 have 0 for the second and fourth views, and the depth rows
        // differ between the first three or two.
        uint32_t d3d[4];
    };
    const Case cases[] = {
        {"L8", 0, 8, 0x1f8 | 0xe00, {61, 61, 61, 61}},
        {"A8", 1, 8, 0x1f8 | 0x1000, {61, 61, 61, 61}},
        {"RG8", 3, 16, 0x1f8 | 0x600, {49, 49, 49, 49}},
        {"RGBA8", 11, 32, 0x1ff8, {28, 28, 28, 28}},
        {"ARGB8", 12, 32, 0x1ff8, {87, 87, 87, 87}},
        {"DXT1", 15, 4, 0x38 | 0x1e00 | 0x1, {71, 0, 71, 0}},
        {"BC4", 18, 4, 0x38 | 0x200 | 0x1, {80, 0, 80, 0}},
        {"RGBA16F", 28, 64, 0x1ff8 | 0x4, {10, 10, 10, 10}},
        {"RGBA32F", 29, 128, 0x1ff8 | 0x4, {2, 2, 2, 2}},
        {"L32F", 33, 32, 0x1f8 | 0xe00 | 0x4, {41, 41, 41, 41}},
        {"DEPTH16", 38, 16, 0x78 | 0x2000 | 0x2, {53, 55, 56, 56}},
        {"DEPTH24S8", 40, 32, 0x78 | 0x6000 | 0x2, {44, 45, 46, 46}},
        {"DEPTH32", 41, 32, 0x78 | 0x2000 | 0x2, {39, 40, 41, 41}},
        {"R32", 48, 0, 0x1f8, {42, 42, 42, 42}},
        {"UNKNOWN", 49, 0, 0, {0, 0, 0, 0}},
    };
    const auto formats = PTextureFormatD3D11::getStaticFormats();
    ASSERT_EQ(formats.size(), 33u);
    EXPECT_TRUE(allDistinct(valueNames(formats)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PTextureFormatD3D11* format = nullptr;
        // The names were found distinct above, so at most one candidate matches.
        for (const PTextureFormatD3D11& candidate : formats) {
            if (strcmp(candidate.getName(), c.name) == 0)
                format = &candidate;
        }
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->getCode(), c.code);
        EXPECT_EQ(format->getBitsPerPixel(), c.bitsPerPixel);
        EXPECT_EQ(format->getFlags(), c.flags);
        for (uint32_t view = 0; view < PTextureFormatD3D11::kViewCount; ++view)
            EXPECT_EQ(format->getD3DFormat(PTextureFormatD3D11::View(view)), c.d3d[view]);
        EXPECT_EQ(format->m_reserved, 0u);
    }
}

TEST(TextureFormats, DerivedBitsReplaceTheCallersAndOthersPassThrough)
{
    // The bits 0x7e07 are worked out from the code and overwrite the caller's; the rest pass
    // through. For code 0, 0xffffffff keeps 0xffff81f8 and gains 0xe00.
    EXPECT_EQ(getTextureFormatFlags(0, 0xffffffff), 0xffff81f8u | 0xe00u);
    EXPECT_EQ(getTextureFormatFlags(47, 0), 0x6002u);
    // Codes 44 and 47 have no static format, yet their sizes and flags can still be worked out.
    EXPECT_EQ(getTextureFormatBitsPerPixel(44), 12u);
    EXPECT_EQ(getTextureFormatBitsPerPixel(47), 40u);
    // Codes without a known size, even one far past the table, give 0 bits and return the caller's
    // flags as they came.
    for (uint32_t code : {23u, 26u, 48u, 49u, 1000u}) {
        EXPECT_EQ(getTextureFormatBitsPerPixel(code), 0u) << code;
        EXPECT_EQ(getTextureFormatFlags(code, 0x1f8), 0x1f8u) << code;
    }
}

TEST(TextureFormats, RegistrationFillsTheCodeTableLeavingTheGaps)
{
    // Formats left registered by another test would fail here, before they could distort the
    // counts below.
    ASSERT_EQ(PTextureFormatBase::getFirst(), nullptr);
    ASSERT_EQ(PTextureFormatBase::registerAllFormats(), PE_OK);
    const Names listed = listedNames<PTextureFormatBase>();
    // Codes 0 to 49 less the 3, 8 and 6 codes in the gaps below leave 33.
    ASSERT_EQ(listed.size(), 33u);
    EXPECT_EQ(listed.front(), "UNKNOWN");
    EXPECT_EQ(listed.back(), "L8");
    for (uint32_t code = 0; code < kTextureFormatCodeCount; ++code) {
        const bool gap = (code >= 8 && code <= 10) || (code >= 20 && code <= 27) || (code >= 42 && code <= 47);
        const PTextureFormatBase* format = PTextureFormatBase::findByCode(code);
        EXPECT_EQ(format == nullptr, gap) << code;
        if (format) {
            EXPECT_EQ(format->getCode(), code);
        }
    }
    EXPECT_STREQ(PTextureFormatBase::findByCode(48)->getName(), "R32");
    EXPECT_STREQ(PTextureFormatBase::findByCode(49)->getName(), "UNKNOWN");
    EXPECT_EQ(PTextureFormatBase::findByCode(50), nullptr);
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PTextureFormatBase>();
    EXPECT_STREQ(descriptor.getName(), "PTextureFormatBase");
    // The descriptor's lookup by name and the code table must lead to the same object.
    EXPECT_EQ(descriptor.findValueByName("DXT5"), PTextureFormatBase::findByCode(17));

    // 50 is one past the last code. A refused format must not stay behind in the list of names
    // either.
    PTextureFormatBase outOfRange("TEST50", 50, 0);
    EXPECT_EQ(PTextureFormatBase::registerFormat(outOfRange), PE_OUT_OF_RANGE);
    EXPECT_EQ(PTextureFormatBase::findByName("TEST50"), nullptr);

    PTextureFormatBase::unregisterAllFormats();
    EXPECT_EQ(PTextureFormatBase::getFirst(), nullptr);
    EXPECT_EQ(PTextureFormatBase::findByCode(11), nullptr);
}

TEST(TextureFormats, AFormatThatGoesLeavesTheCodeTable)
{
    {
        // Code 9 has no static format.
        PTextureFormatBase custom("TEST_CODE9", 9, 0x1f8);
        ASSERT_EQ(PTextureFormatBase::registerFormat(custom), PE_OK);
        EXPECT_EQ(PTextureFormatBase::findByCode(9), &custom);
    }
    // The format went out of scope while registered. Its destruction has to clear both the code
    // entry and the name, or they would point to a dead object.
    EXPECT_EQ(PTextureFormatBase::findByCode(9), nullptr);
    EXPECT_EQ(PTextureFormatBase::findByName("TEST_CODE9"), nullptr);

    // A format that never held an entry leaves the one of its code alone.
    ASSERT_EQ(PTextureFormatBase::registerAllFormats(), PE_OK);
    const PTextureFormatBase* rgba8 = PTextureFormatBase::findByCode(11);
    {
        // It shares code 11 with RGBA8 but is never registered. Clearing the entry by code alone,
        // without checking whose it is, would remove RGBA8 here.
        PTextureFormatBase stray("TEST_CODE11", 11, 0x1f8);
    }
    EXPECT_EQ(PTextureFormatBase::findByCode(11), rgba8);
    // Leaves the registry empty, as the registration test requires on entry.
    PTextureFormatBase::unregisterAllFormats();
    EXPECT_EQ(PTextureFormatBase::findByCode(11), nullptr);
}

} // namespace RenderingVocabularyTests
