#pragma once
// The window markup of a team carousel: five slots of 200 pixels across the window, each with its
// overlay and button, and the parts a team carousel names (god rays, glyphs, configuration arrows
// and names, the team's description).
#include <string>

#include "game/menus/testsupport/MenuTestHost.h"

namespace Vornak::dov::Testing {

inline std::string carouselWindow(const std::string& name, const std::string& area)
{
    const std::string whole = "{{0,0},{0,0},{1,0},{1,0}}";
    std::string slots;
    for (int k = 0; k < 5; ++k)
        slots += window("MenuTests/Panel", "__auto_Image_" + std::to_string(k),
                        "{{" + std::to_string(0.2 * k) + ",0},{0,0},{" + std::to_string(0.2 * (k + 1)) + ",0},{1,0}}",
                        window("MenuTests/Button", "__auto_imagebutton", whole) +
                            window("DefaultWindow", "__auto_overlay", whole));
    std::string parts = window("DefaultWindow", "__auto_ImageContainer", whole, slots);
    for (const char* part : {"__auto_GodRays", "__auto_LeftShoulder", "__auto_RightShoulder", "__auto_LeftTrigger",
                             "__auto_RightTrigger", "__auto_TeamConfigArrowLeft", "__auto_TeamConfigArrowRight",
                             "__auto_TeamConfigOwnerName", "__auto_TeamConfigName", "__auto_TeamDescriptionLabel"})
        parts += window("DefaultWindow", part, "{{0,0},{0,0},{0,10},{0,10}}", "");
    return window("DefaultWindow", name, area, parts);
}

} // namespace Vornak::dov::Testing
