#pragma once
// The game's own widget looks for the menus' tests, read from its media file (the test program
// defines HARVO_MEDIA_SOURCE, the media folder) over stand-in images of the names they use, and
// what a look draws: the extent of a section's image and whether a state draws text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include <CEGUI/ImageManager.h>
#include <CEGUI/SchemeManager.h>
#include <CEGUI/Window.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include "game/gui/CeguiGuard.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/testsupport/MenuTestHost.h"

namespace Vornak::dov::Testing {

// The looks of those names from "Harvo.looknfeel", each mapped as a window type of the same name.
inline void loadGameLooks(std::initializer_list<std::string> names)
{
    std::ifstream file(HARVO_MEDIA_SOURCE "/harvo/gui/Harvo.looknfeel");
    const std::string media((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const std::string kLookEnd = "</WidgetLook>";
    static const std::string kImage = "<Image name=\"";
    std::string looks;
    std::string mappings;
    for (const std::string& name : names) {
        const size_t begin = media.find("<WidgetLook name=\"" + name + "\">");
        const size_t end = begin == std::string::npos ? begin : media.find(kLookEnd, begin);
        ASSERT_NE(end, std::string::npos) << name;
        const std::string look = media.substr(begin, end + kLookEnd.size() - begin);
        for (size_t at = look.find(kImage); at != std::string::npos; at = look.find(kImage, at + 1)) {
            const size_t from = at + kImage.size();
            const CEGUI::String image(look.substr(from, look.find('"', from) - from).c_str());
            EXPECT_EQ(Gui::guardCegui([&image] {
                          if (!CEGUI::ImageManager::getSingleton().isDefined(image))
                              CEGUI::ImageManager::getSingleton().create("BasicImage", image);
                      }),
                      Plinth::PE_OK);
        }
        looks += look;
        mappings += falagardMapping(name.c_str(), "DefaultWindow", "Core/Default");
    }
    // A scheme of its own for each set, since a program's tests ask for different looks and a scheme
    // of a name that exists is not read again.
    static uint32_t sSets = 0;
    const std::string scheme = "GameLooks" + std::to_string(sSets++);
    Gui::Testing::GuiFiles files;
    files.publish(scheme + ".looknfeel", "<?xml version=\"1.0\" ?><Falagard version=\"7\">" + looks + "</Falagard>");
    files.publish(scheme + ".scheme", "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"" + scheme + "\">" +
                                          "<LookNFeel filename=\"" + scheme + ".looknfeel\"/>" + mappings +
                                          "</GUIScheme>");
    EXPECT_EQ(Gui::guardCegui([&scheme] {
                  CEGUI::SchemeManager::getSingleton().createFromFile(scheme + ".scheme", "", CEGUI::XREA_RETURN);
              }),
              Plinth::PE_OK);
}

// The width of the first image the window's look draws in its section "main"; -1 without one.
inline float drawnWidth(Gui::Window* window)
{
    const CEGUI::Window& shown = *window->getWindow();
    const CEGUI::WidgetLookFeel& look = CEGUI::WidgetLookManager::getSingleton().getWidgetLook(shown.getLookNFeel());
    CEGUI::ImagerySection::ImageryComponentIterator images =
        look.getImagerySection("main").getImageryComponentIterator();
    return images.isAtEnd() ? -1.0f : images.getCurrentValue().getComponentArea().getPixelRect(shown).getWidth();
}

// Whether the look draws text in that state: a section of one of its layers has a text component.
// (The pointer lists, not the iterators: a state's layers are a set the iterators do not walk.)
inline bool stateDrawsText(const std::string& lookName, const std::string& state)
{
    auto& look = const_cast<CEGUI::WidgetLookFeel&>(
        CEGUI::WidgetLookManager::getSingleton().getWidgetLook(lookName.c_str()));
    auto& imagery = const_cast<CEGUI::StateImagery&>(look.getStateImagery(state.c_str()));
    for (CEGUI::LayerSpecification* layer : imagery.getLayerSpecificationPointers()) {
        for (CEGUI::SectionSpecification* section : layer->getSectionSpecificationPointers()) {
            auto& drawn = const_cast<CEGUI::ImagerySection&>(look.getImagerySection(section->getSectionName()));
            if (!drawn.getTextComponentPointers().empty())
                return true;
        }
    }
    return false;
}

} // namespace Vornak::dov::Testing
