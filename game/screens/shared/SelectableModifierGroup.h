#pragma once
// A modifier group's tile in a selectable grid: the group's icon (inactive until the cursor is on
// it, when it pulses in its active form) and the stars of the last tier the player's level has
// reached; a group with no tier reached shows one star and a locked mark.
#include <cstdint>

#include "game/menus/widgets/GridSelectable.h"

namespace Vornak::dov {

struct ModifierGroupRecord;

// Told which group and level the cursor came to (the modifiers overview's detail panel).
class ModifierGroupListener {
public:
    virtual void onModifierGroupSelected(const ModifierGroupRecord& group, int32_t level) = 0;

protected:
    ~ModifierGroupListener() = default;
};

class SelectableModifierGroup : public GridSelectable {
public:
    static constexpr float kPulseSeconds = 0.12f;

    SelectableModifierGroup() = default;
    // Fills the tile's "Icon", "Stars" and its child "LockedLabel".
    SelectableModifierGroup(const ModifierGroupRecord& group, Gui::Window* cellWindow, Gui::Window* tileWindow,
                            SelectionBox* highlight, int32_t level);

    void onSelected() override;
    void onDeselected() override;

    const ModifierGroupRecord* mGroup = nullptr;
    ModifierGroupListener* mListener = nullptr;
    Gui::Window* mTileWindow = nullptr;
    int32_t mLevel = 1;

private:
    void showIcon(bool active);
};

} // namespace Vornak::dov
