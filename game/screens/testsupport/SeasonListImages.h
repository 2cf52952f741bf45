#pragma once
// The images the season lists' cells name (the spacer and the micro logos), defined empty for the
// hub's tests, so that the lists lay their rows out without looking for missing images.
#include <string>

#include <CEGUI/ImageManager.h>

#include "game/gui/CeguiGuard.h"

namespace Vornak::dov::Testing {

inline void defineSeasonListImages()
{
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
                  const auto define = [&images](const std::string& name) {
                      if (!images.isDefined(name))
                          images.create("BasicImage", name);
                  };
                  define("Xbox360ControllerWidgets/Spacer");
                  for (int32_t team = 1; team <= 12; ++team)
                      define("TeamLogosMicro/" + std::to_string(team));
              }),
              Plinth::PE_OK);
}

} // namespace Vornak::dov::Testing
