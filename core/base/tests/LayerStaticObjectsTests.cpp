/*
 * Pins constants and small tables that other code depends on bit for bit or text for text. Math
 * constants are checked in both precisions against double literals, spherical harmonics factors
 * against their windowed values, the Base64 alphabet against the encoder's real output, and the
 * GUI window properties against a table of names, defaults and help texts. The table-driven tests
 * attach the case name to a failure, because one loop covers many entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Base64.h"
#include "base/GraphicsDefinitions.h"
#include "base/GuiDefinitions.h"
#include "base/MathConstants.h"

using namespace Vornak;

namespace {

using F = MathConstants<float>;
using D = MathConstants<double>;

} // namespace

TEST(MathConstants, FloatAndDoubleValues)
{
    struct Case {
        const char* name;
        float single;
        double doubled;
        double expected;
    };
    const Case cases[] = {
        {"pi", F::pi, D::pi, 3.141592653589793},
        {"twoPi", F::twoPi, D::twoPi, 6.283185307179586},
        {"halfPi", F::halfPi, D::halfPi, 1.5707963267948966},
        {"quarterPi", F::quarterPi, D::quarterPi, 0.7853981633974483},
        {"invPi", F::invPi, D::invPi, 0.3183098861837907},
        {"invTwoPi", F::invTwoPi, D::invTwoPi, 0.15915494309189535},
        {"ln2", F::ln2, D::ln2, 0.6931471805599453},
        {"ln10", F::ln10, D::ln10, 2.302585092994046},
        {"invLn2", F::invLn2, D::invLn2, 1.4426950408889634},
        {"invLn10", F::invLn10, D::invLn10, 0.43429448190325176},
        {"sqrt2", F::sqrt2, D::sqrt2, 1.4142135623730951},
        {"invSqrt2", F::invSqrt2, D::invSqrt2, 0.7071067811865475},
    };
    for (const Case& c : cases) {
        // The double literal is narrowed to float first, so each precision is compared with its
        // own nearest value, within the four units in the last place that gtest allows.
        EXPECT_FLOAT_EQ(c.single, float(c.expected)) << c.name;
        EXPECT_DOUBLE_EQ(c.doubled, c.expected) << c.name;
    }
}

TEST(MathConstants, FloatValuesComeFromTheFloatPi)
{
    EXPECT_EQ(F::pi, 3.14159274f);
    // Widening a float to double is exact, so this fails if the float pi were ever equal to the
    // double one: 3.14159274 against 3.14159265.
    EXPECT_NE(double(F::pi), D::pi);
    // Exact equality is fair here, since multiplying by 0.5 changes only the exponent.
    EXPECT_EQ(F::halfPi, F::pi * 0.5f);
    EXPECT_EQ(F::halfPi, 1.57079637f);
    EXPECT_EQ(F::twoPi, 6.28318548f);
}

TEST(SphericalHarmonicsFactors, WindowedFactorsInBasisOrder)
{
    // Windows (cos(pi/4) + 1) / 2, (cos(pi/2) + 1) / 2 and (cos(3 pi/4) + 1) / 2.
    EXPECT_FLOAT_EQ(Graphics::sphericalHarmonicsWindow(0.25f), 0.85355339f);
    EXPECT_FLOAT_EQ(Graphics::sphericalHarmonicsWindow(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Graphics::sphericalHarmonicsWindow(0.75f), 0.14644661f);
    // One, three and five factors for bands 0, 1 and 2, scaled by the windows 0.85355339, 0.5 and
    // 0.14644661. The first is 0.28209479 * 0.85355339 = 0.24078297.
    const float expected[9] = {0.24078297f,  -0.24430126f, 0.24430126f, -0.24430126f, 0.16000002f,
                               -0.16000002f, 0.13856408f,  -0.16000002f, 0.08000001f};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(Graphics::kSphericalHarmonicsFactors[i], expected[i]) << i;
}

TEST(Base64Alphabet, IsTheTextTheEncoderUses)
{
    EXPECT_EQ(Base64Alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // Forty-eight bytes holding the six-bit values 0 to 63 in order encode to the alphabet.
    unsigned char bytes[48] = {};
    for (uint32_t value = 0; value < 64; ++value) {
        for (uint32_t bit = 0; bit < 6; ++bit) {
            // Bits go in from the most significant down, as Base64 reads them. Value 1 has only
            // bit 5 set, so its position is 1 * 6 + 5 = 11, which is mask 0x10 in byte 1.
            if (value & (0x20u >> bit)) {
                const uint32_t position = value * 6 + bit;
                bytes[position / 8] |= uint8_t(0x80u >> (position % 8));
            }
        }
    }
    Vector<char> text;
    ASSERT_EQ(encodeBase64(bytes, sizeof(bytes), text), Plinth::PE_OK);
    // Forty-eight bytes divide evenly into groups of three, so 64 characters come out with no
    // padding. Building the string from the count also catches a stray terminator.
    EXPECT_EQ(std::string(&text[0], text.getCount()), Base64Alphabet);
}

TEST(GuiDefinitions, RendererNameAndWindowProperties)
{
    EXPECT_EQ(Gui::RendererName, CEGUI::String("Ostrel UI Renderer"));

    struct Case {
        Gui::WindowProperty property;
        const char* name;
        const char* initialValue;
        const char* help;
    };
    const Case cases[] = {
        {Gui::WindowProperty::OffScreenBottom, "OffScreenBottom", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
        {Gui::WindowProperty::OffScreenLeft, "OffScreenLeft", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
        {Gui::WindowProperty::OffScreenRight, "OffScreenRight", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
        {Gui::WindowProperty::OffScreenTop, "OffScreenTop", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
        {Gui::WindowProperty::RenderEffect, "RenderEffect", "", "Custom render effect"},
        {Gui::WindowProperty::ZOrder, "ZOrder", "0", "ZOrder"},
    };
    for (const Case& c : cases) {
        // Names the property in any failure below, as the loop body is the same for each.
        SCOPED_TRACE(c.name);
        const CEGUI::PropertyDefinition<CEGUI::String>& definition = Gui::getWindowProperty(c.property);
        EXPECT_EQ(definition.getPropertyName(), CEGUI::String(c.name));
        EXPECT_EQ(definition.getName(), CEGUI::String(c.name));
        EXPECT_EQ(definition.getInitialValue(), CEGUI::String(c.initialValue));
        EXPECT_EQ(definition.getHelpString(), CEGUI::String(c.help));
        // Writing one of these properties must trigger neither a redraw nor a layout, and must
        // fire no event.
        EXPECT_FALSE(definition.isRedrawOnWrite());
        EXPECT_FALSE(definition.isLayoutOnWrite());
        EXPECT_TRUE(definition.getEventFiredOnWrite().empty());
    }
}
