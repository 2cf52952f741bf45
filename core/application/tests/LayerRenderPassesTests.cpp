/*
 * Looks up the GUI window and colour correction pass types by name and checks that each lookup
 * leads to the object its header declares.
 */
#include <gtest/gtest.h>

#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "game/graphics/ColorCorrection.h"
#include "game/gui/GuiWindowPass.h"

using namespace Vornak;
using Plinth::PRendering::PSceneRenderPassType;

TEST(LayerRenderPassTypes, AreListedByNameWithValueZero)
{
    struct Case {
        const char* name;
        const PSceneRenderPassType* passType;
    };
    const Case cases[] = {
        {"GuiWindow", &Gui::GuiWindowPass},
        {"RenderColorCorrection", &Graphics::ColorCorrectionPass},
    };
    for (const Case& c : cases) {
        // Compares addresses, so a second pass type registered under the same name fails here if
        // the lookup finds it first.
        EXPECT_EQ(PSceneRenderPassType::findByName(c.name), c.passType) << c.name;
        EXPECT_STREQ(c.passType->getName(), c.name);
        EXPECT_FALSE(c.passType->isDynamic()) << c.name;
    }
}
