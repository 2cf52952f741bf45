#pragma once
// A development overlay that keeps GUI panels glued to objects of the 3D scene: every step each
// panel's label moves to where its target, raised by the panel's offset, shows through the active
// camera. The overlay owns its panels and takes their layouts down with them.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "game/menus/framework/UISimulationLogic.h"

namespace CEGUI {
class MultiColumnList;
}
namespace Plinth {
class PCameraProjection;
}
namespace Vornak::Gui {
class Layout;
class Window;
}

namespace Vornak::dov {

class DebugPanelOverlay : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(DebugPanelOverlay);

    struct Panel {
        // Where the panel's object is; null: the offset alone.
        const Vectormath::Scalar::Aos::Vector3* mTarget = nullptr;
        Vectormath::Scalar::Aos::Vector3 mOffset{0.0f, 0.0f, 0.0f};
        Gui::Window* mLabel = nullptr;
        // Its rows, emptied when the panel goes; null without a list.
        CEGUI::MultiColumnList* mList = nullptr;
        // The panel's window in its layout, destroyed with the panel; none without a layout.
        Gui::Layout* mLayout = nullptr;
        std::string mWindowName;
    };

    // The per-step placement of the panels.
    void initialise() override;
    // Each panel's rows removed, its layout destroyed, the panel deleted.
    void release() override;

    void addPanel(std::unique_ptr<Panel> panel) { mPanels.push_back(std::move(panel)); }
    size_t getPanelCount() const { return mPanels.size(); }

    // Each label at its point's place on the screen (unified coordinates); nothing without a
    // camera.
    void placePanels(const Plinth::PCameraProjection& camera);

private:
    void onStep(float timeStep_s);

    std::vector<std::unique_ptr<Panel>> mPanels;
};

} // namespace Vornak::dov
