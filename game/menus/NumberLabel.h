#pragma once
// A window that shows a whole number ("%d"), or nothing while there is no number to show.
#include <cstdint>
#include <optional>

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class NumberLabel {
public:
    explicit NumberLabel(Gui::Window* window = nullptr) : mWindow(window) {}

    void setWindow(Gui::Window* window) { mWindow = window; }
    Gui::Window* getWindow() const { return mWindow; }
    // Nothing happens without a window.
    void show(std::optional<int32_t> number);

private:
    Gui::Window* mWindow;
};

} // namespace Vornak::dov
