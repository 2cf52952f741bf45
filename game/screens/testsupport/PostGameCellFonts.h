/*
 * Publishes a small imageset and a font file for each listed name, then loads them in that order,
 * so that cells naming these fonts find them while the object lives.
 */
#pragma once
// The fonts the box scores' cells name besides the ego control's: pixmap fonts over an imageset
// without glyphs, for the lists that lay out those cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/gui/GuiResources.h"
#include "game/gui/testsupport/GuiLayerFixture.h"

namespace Vornak::dov::postgame::Testing {

class CellFonts {
public:
    // This list sizes mFonts and drives the loading loop, so a further font needs only its name
    // here.
    static constexpr const char* kFonts[] = {"DadizIzero_MicroPlain"};

    CellFonts()
    {
        mFiles.publish("CellGlyphs.imageset", "<?xml version=\"1.0\" ?><Imageset version=\"2\" name=\"CellGlyphs\" "
                                              "imagefile=\"CellGlyphs.texture\"/>");
        // An empty file is enough to give the imageset's imagefile a name to find.
        mFiles.publish("CellGlyphs.texture", "");
        mImageset.mImagesetName.set("CellGlyphs.imageset");
        // Loaded before the fonts, whose filename attribute refers to this imageset by name.
        EXPECT_EQ(mImageset.load(), Plinth::PE_OK);
        for (size_t index = 0; index < std::size(kFonts); ++index) {
            const std::string file = std::string(kFonts[index]) + ".font";
            mFiles.publish(file, std::string("<?xml version=\"1.0\" ?><Font version=\"3\" name=\"") + kFonts[index] +
                                     "\" filename=\"CellGlyphs\" resourceGroup=\"*\" type=\"Pixmap\" "
                                     "nativeHorzRes=\"1280\" nativeVertRes=\"720\"/>");
            mFonts[index] = std::make_unique<Gui::Font>(Plinth::PString());
            mFonts[index]->mFontName.set(file.c_str());
            // The font keeps a pointer into this object, so mImageset is declared before mFonts
            // and outlives them.
            mFonts[index]->mImageset = &mImageset;
            EXPECT_EQ(mFonts[index]->load(), Plinth::PE_OK) << file;
        }
    }
    CellFonts(const CellFonts&) = delete;
    CellFonts& operator=(const CellFonts&) = delete;

private:
    Gui::Testing::GuiFiles mFiles;
    Gui::Imageset mImageset{Plinth::PString()};
    std::unique_ptr<Gui::Font> mFonts[std::size(kFonts)];
};

} // namespace Vornak::dov::postgame::Testing
