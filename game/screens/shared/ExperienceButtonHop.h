#pragma once
// A button that hops in place while it wants a press: the experience button hops while the team
// has slots its level unlocked and it has not filled. ButtonHop starts the hop once and, when it
// stops, puts the window back where its layout placed it.
#include <cstdint>

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class ButtonControl;

class ButtonHop {
public:
    static constexpr float kHopSeconds = 0.35f;

    // Nothing without a window or when the hop is as asked already.
    void set(Gui::Window* button, bool hop);
    bool isHopping() const { return mHopping; }

private:
    bool mHopping = false;
};

// Both buttons enabled; the experience button hops while the used slots stay below what the level
// unlocks (with none used, while the team's `pending` flag is set); else it stops and is disabled.
// Whether it hops.
bool updateExperienceButtonHop(ButtonControl& experienceButton, ButtonControl& teamButton, ButtonHop& hop,
                               uint32_t usedSlots, uint32_t level, bool pending);

} // namespace Vornak::dov
