#pragma once
// A window that shows a whole number ("%d", or grouped by thousands "1,234"), or nothing while
// there is no number to show.
#include <cstdint>
#include <optional>

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class NumberLabel {
public:
    explicit NumberLabel(Gui::Window* window = nullptr, bool grouped = false) : mWindow(window), mGrouped(grouped) {}

    void setWindow(Gui::Window* window) { mWindow = window; }
    Gui::Window* getWindow() const { return mWindow; }
    // Nothing happens without a window.
    void show(std::optional<int32_t> number);

private:
    Gui::Window* mWindow;
    bool mGrouped;
};

} // namespace Vornak::dov
