/*
 * Steps a setting through its labels from either menu navigation or the spinner's arrows, both of
 * which end in step. That writes the new index through mValue, then refreshes the label, tells the
 * group and starts an arrow animation.
 */
#include "game/menus/widgets/SpinnerControlOption.h"

#include <algorithm>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

template <class T>
void SpinnerControlOption<T>::initialise(Gui::Layout& layout, const char* spinnerName,
                                         Event::ConnectionManager& connections)
{
    mSpinner.initialise(layout, spinnerName, connections, &SpinnerControlOption::onLeftArrow,
                        &SpinnerControlOption::onRightArrow, this);
}

// The group passed in is ignored; step tells mGroup, because arrow clicks arrive without a group.
template <class T>
Plinth::PResult SpinnerControlOption<T>::onInput(MenuOptionGroup&, NavigationDirection direction)
{
    step(direction);
    return Plinth::PE_OK;
}

template <class T>
void SpinnerControlOption<T>::step(NavigationDirection direction)
{
    // A row without a value or labels has nothing to step.
    if (!mValue || mLabels.empty())
        return;
    const uint32_t count = uint32_t(mLabels.size());
    // A stored value past the end is brought back in range by any step: with 4 labels and a stored
    // 9, Right wraps to 0, while Left gives 8, which is then cut to 3.
    uint32_t index = uint32_t(*mValue);
    if (direction == NavigationDirection::Left) {
        playInterfaceSound(kLeftSound);
        index = index == 0 ? count - 1 : index - 1;
    } else if (direction == NavigationDirection::Right) {
        playInterfaceSound(kRightSound);
        index = index + 1 > count - 1 ? 0 : index + 1;
    }
    // A stored index beyond the labels shows the last one.
    index = std::min(index, count - 1);
    *mValue = T(index);
    if (mLabelWindow)
        mLabelWindow->setText(mLabels[index].c_str());
    // Told after the value is written, so the group can read the new setting. This also happens
    // for directions that leave the index alone.
    if (mGroup)
        mGroup->onOptionChanged(this);
    Gui::Animation* arrow = direction == NavigationDirection::Left ? mSpinner.mLeftAnimation : mSpinner.mRightAnimation;
    if (arrow)
        arrow->startFromBase(true);
}

template <class T>
void SpinnerControlOption<T>::onLeftArrow(const ButtonEvent*)
{
    step(NavigationDirection::Left);
}

template <class T>
void SpinnerControlOption<T>::onRightArrow(const ButtonEvent*)
{
    step(NavigationDirection::Right);
}

// A plain index, and the graphics options' fields.
template class SpinnerControlOption<uint32_t>;
// The member bodies are in this source file, so a further T needs its own instantiation here to
// link.
template class SpinnerControlOption<int32_t>;

} // namespace Vornak::dov
