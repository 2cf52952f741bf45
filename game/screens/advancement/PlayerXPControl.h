#pragma once
// A level widget: the bar's "XP" property and the "LevelName" text of the account's level, from
// the experience record of the "XPDb" entity.
#include <cstdint>

namespace Vornak::Game {
class Actor;
} // namespace Vornak::Game

namespace Vornak::Gui {
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class PlayerXPControl {
public:
    static constexpr const char* kExperienceEntity = "XPDb";

    explicit PlayerXPControl(Gui::Window* widget = nullptr) : mWidget(widget) {}
    void setWidget(Gui::Window* widget) { mWidget = widget; }

    // "Level <n>" and the progress; at the top level "max" and an empty bar.
    void showLevel(float progress, uint32_t level) const;
    // The actor's record; false, the widget as it was, without the logic or a record.
    bool refresh(const Game::Actor* actor) const;

private:
    Gui::Window* mWidget;
};

} // namespace Vornak::dov
