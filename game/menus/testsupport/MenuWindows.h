#pragma once
// Windows for the menu tests over CEGUI's null renderer: a plain window with the "ImageColours"
// property that the game's image looks define, wrapped as the menus hold windows.
#include <CEGUI/CEGUI.h>
#include <CEGUI/falagard/PropertyDefinition.h>

#include <array>
#include <memory>
#include <string>

#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"

namespace Vornak::dov::Testing {

class ImageWindow {
public:
    explicit ImageWindow(const char* name)
        : mWindow(CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name))
    {
        static CEGUI::PropertyDefinition<CEGUI::ColourRect> imageColours("ImageColours", "FFFFFFFF", "", "Test", false,
                                                                         false, "", "");
        mWindow->addProperty(&imageColours);
        imageColours.initialisePropertyReceiver(mWindow);
        Gui::Testing::guiRoot().addChild(mWindow);
        mWrapper = std::make_unique<Gui::Window>(mWindow, name);
    }
    ~ImageWindow()
    {
        // The wrapper's animations go before their window.
        mWrapper.reset();
        CEGUI::WindowManager::getSingleton().destroyWindow(mWindow);
    }
    ImageWindow(const ImageWindow&) = delete;
    ImageWindow& operator=(const ImageWindow&) = delete;

    Gui::Window& wrapper() { return *mWrapper; }
    CEGUI::Window& window() { return *mWindow; }
    CEGUI::ColourRect colourRect() const
    {
        return CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(mWindow->getProperty("ImageColours"));
    }
    // Top left, top right, bottom left, bottom right.
    std::array<CEGUI::argb_t, 4> colours() const
    {
        const CEGUI::ColourRect rect = colourRect();
        return {rect.d_top_left.getARGB(), rect.d_top_right.getARGB(), rect.d_bottom_left.getARGB(),
                rect.d_bottom_right.getARGB()};
    }

private:
    CEGUI::Window* mWindow;
    std::unique_ptr<Gui::Window> mWrapper;
};

} // namespace Vornak::dov::Testing
