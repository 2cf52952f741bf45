#pragma once
// A level widget: the bar's "XP" property and the "LevelName" text of the account's level, from
// the experience record of the "XPDb" entity's logic.
#include <cstdint>

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Gui {
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class XPDbInteraction;

class PlayerXPControl {
public:
    static constexpr const char* kExperienceEntity = "XPDb";
    static constexpr const char* kBarProperty = "XP";
    static constexpr const char* kLevelProperty = "LevelName";

    explicit PlayerXPControl(Gui::Window* widget = nullptr) : mWidget(widget) {}
    void setWidget(Gui::Window* widget) { mWidget = widget; }

    // A window with the bar's and the level's properties; any other is left as it is.
    bool isLevelWidget() const;
    // "Level <n>" and the progress; at the top level "max" and an empty bar.
    void showLevel(float progress, uint32_t level) const;
    // The actor's record; false, the widget as it was, without a level widget, the logic or a record.
    bool refresh(const Input::InputOwner* actor) const;

private:
    Gui::Window* mWidget;
};

// The "XPDb" entity's logic, given the menus' save and the local users the first time it is asked
// for; null without the entity.
XPDbInteraction* findExperience();
// The bar shows the actor's level while it is a level widget with experience to show, else it is
// hidden.
void showExperienceBar(Gui::Window* bar, const Input::InputOwner* actor);

} // namespace Vornak::dov
