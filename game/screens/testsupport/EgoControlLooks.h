#pragma once
// The ego control's windows for the menus' tests: a scheme "EgoTests" with the player label's
// look (its properties as plain strings, so a test reads back what was written), the discipline
// sub-label's and the arrows' (game buttons with "ImageColours"), the four fonts the control and
// its label switch between (pixmap fonts over an imageset without glyphs), and the markup of a
// control whose parts are child windows named as the look's parts are.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <CEGUI/SchemeManager.h>

#include "game/gui/CeguiGuard.h"
#include "game/gui/GuiResources.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/shared/session/EgoControl.h"

namespace Vornak::dov::Testing {

inline const std::string kEgoTestsLook =
    "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
    widgetLook("EgoTests/PlayerLabel",
               {"PlayerLabel", "PlayerLabelFont", "EgoValue", "CentreText", "DifficultyDescription",
                "DifficultyDescriptionColor", "DifficultyOffset", "DifficultyTopEdge", "BackgroundColours",
                "EgoArrowsHorizontalAlignment"}) +
    widgetLook("EgoTests/SubLabel", {"ImageScale"}) + buttonLook("EgoTests/Arrow", {"ImageColours"}) + "</Falagard>";

inline const std::string kEgoTestsScheme =
    "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"EgoTests\">"
    "<LookNFeel filename=\"EgoTests.looknfeel\"/><WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
    falagardMapping("EgoTests/PlayerLabel", "DefaultWindow", "Core/Default") +
    falagardMapping("EgoTests/SubLabel", "DefaultWindow", "Core/Default") +
    falagardMapping("EgoTests/Arrow", "Vornak/GameButton", "Core/Button") + "</GUIScheme>";

inline constexpr const char* kEgoFonts[] = {"DadizIzero_Small", "DadizIzero_Tiny_Tight", "DadizIzero_Medium",
                                            "DadizIzero_Large"};

// The scheme and the fonts while it lives; make it before the layouts that use them.
class EgoControlLooks {
public:
    EgoControlLooks()
    {
        mFiles.publish("EgoTests.scheme", kEgoTestsScheme);
        mFiles.publish("EgoTests.looknfeel", kEgoTestsLook);
        EXPECT_EQ(Gui::guardCegui([] {
                      CEGUI::SchemeManager::getSingleton().createFromFile("EgoTests.scheme", "", CEGUI::XREA_RETURN);
                  }),
                  Plinth::PE_OK);
        mFiles.publish("EgoGlyphs.imageset", "<?xml version=\"1.0\" ?><Imageset version=\"2\" name=\"EgoGlyphs\" "
                                             "imagefile=\"EgoGlyphs.texture\"/>");
        mFiles.publish("EgoGlyphs.texture", "");
        mImageset.mImagesetName.set("EgoGlyphs.imageset");
        EXPECT_EQ(mImageset.load(), Plinth::PE_OK);
        for (size_t i = 0; i < std::size(kEgoFonts); ++i) {
            const std::string file = std::string(kEgoFonts[i]) + ".font";
            mFiles.publish(file, std::string("<?xml version=\"1.0\" ?><Font version=\"3\" name=\"") + kEgoFonts[i] +
                                     "\" filename=\"EgoGlyphs\" resourceGroup=\"*\" type=\"Pixmap\" "
                                     "nativeHorzRes=\"1280\" nativeVertRes=\"720\"/>");
            mFonts[i] = std::make_unique<Gui::Font>(Plinth::PString());
            mFonts[i]->mFontName.set(file.c_str());
            mFonts[i]->mImageset = &mImageset;
            EXPECT_EQ(mFonts[i]->load(), Plinth::PE_OK) << file;
        }
    }
    EgoControlLooks(const EgoControlLooks&) = delete;
    EgoControlLooks& operator=(const EgoControlLooks&) = delete;

private:
    Gui::Testing::GuiFiles mFiles;
    Gui::Imageset mImageset{Plinth::PString()};
    std::unique_ptr<Gui::Font> mFonts[std::size(kEgoFonts)];
};

// Every argument given: where the menus' test support is included too, its window of a name, an
// inside and a visibility would take three.
inline std::string egoArrows()
{
    return window("EgoTests/Arrow", "__auto_uparrow", "{{0.8,0},{0,0},{1,0},{0.5,0}}", "") +
           window("EgoTests/Arrow", "__auto_downarrow", "{{0.8,0},{0.5,0},{1,0},{1,0}}", "");
}

// An ego control of that name over the area, its arrows on the side given; with `disciplines`
// its four sub-labels share its lower half from left to right, batting first.
inline std::string egoControlWindow(const std::string& name, const std::string& area, const char* arrowSide = "Left",
                                    bool disciplines = true)
{
    std::string parts = property("EgoArrowsHorizontalAlignment", arrowSide) + egoArrows();
    for (uint32_t discipline = 0; disciplines && discipline < EgoControl::kDisciplineCount; ++discipline) {
        const std::string left = std::to_string(0.25f * float(discipline));
        const std::string right = std::to_string(0.25f * float(discipline + 1));
        parts += window("EgoTests/SubLabel", EgoControl::disciplineSuffix(discipline),
                        "{{" + left + ",0},{0.5,0},{" + right + ",0},{1,0}}", egoArrows());
    }
    return window("EgoTests/PlayerLabel", name, area, parts);
}

} // namespace Vornak::dov::Testing
