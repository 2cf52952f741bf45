#pragma once
// A detail panel of the staff screens: one window whose "Title", "Description", "Effects",
// "ModifierIcon1" and "ModifierStars1" properties its look draws, shown and hidden by two window
// animations. Writing it shows it; hiding plays the hide animation once.
#include <string>

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

struct ModifierRank;

struct ModifierDetails {
    std::string mTitle;
    std::string mDescription;
    std::string mEffects;
    std::string mIcon;
    std::string mStars;
};

class ModifierDetailPanel {
public:
    // A missing window leaves the panel without one: writing it does nothing.
    void initialise(Gui::Layout& layout, const char* windowName, const char* showAnimation,
                    const char* hideAnimation);

    void show(const ModifierDetails& details);
    void hide();

    Gui::Window* mWindow = nullptr;
    const char* mShowAnimation = nullptr;
    const char* mHideAnimation = nullptr;
    bool mShown = false;
};

// The rank's name, description, effects with numbers (short names or full ones), large active
// icon and stars.
ModifierDetails rankDetails(const ModifierRank& rank, bool shortNames);

} // namespace Vornak::dov
