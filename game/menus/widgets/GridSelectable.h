#pragma once
// A cell of a selectable grid: its window, and the selection box the grid stretches over it while
// the grid's cursor is on it. The grid tells it when it becomes or stops being the selected cell.
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class SelectionBox;

class GridSelectable {
public:
    GridSelectable() = default;
    GridSelectable(Gui::Window* window, SelectionBox* highlight) : mWindow(window), mHighlight(highlight) {}
    virtual ~GridSelectable() = default;

    virtual void onSelected() {}
    virtual void onDeselected() {}

    Gui::Window* mWindow = nullptr;
    SelectionBox* mHighlight = nullptr;
    bool mSelected = false;
};

} // namespace Vornak::dov
