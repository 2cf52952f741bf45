/*
 * Moves one kind's choice through its list and passes the result on to the parts that depend on
 * it. setIndex and setChoices both end in handDownChoices, which calls setChoices on the
 * dependants, so the chain of dependants must not form a circle. step raises the event after that
 * chain has settled, so a listener that reads all the parts finds them in agreement.
 */
#include "game/screens/customize/editor/CharacterEditorEditablePart.h"

#include <algorithm>
#include <utility>

namespace Vornak::dov {

CharacterEditInProgress::CharacterEditorEditablePart::CharacterEditorEditablePart(AppearanceKind kind, uint32_t index,
                                                                                  ChoiceList choices)
    : mKind(kind), mIndex(index), mChoices(std::move(choices))
{
}

CharacterEditInProgress::CharacterEditorEditablePart::~CharacterEditorEditablePart() = default;

void CharacterEditInProgress::CharacterEditorEditablePart::step(bool forward, Input::InputOwner*)
{
    if (!mChoices || mChoices->mOptions.empty())
        return;
    const uint32_t last = uint32_t(mChoices->mOptions.size() - 1);
    // An index beyond the end is brought back too: with 4 options, 7 goes forward to 0 and
    // backward to 3.
    if (forward)
        setIndex(mIndex >= last ? 0 : mIndex + 1);
    else
        setIndex(mIndex == 0 || mIndex > last ? last : mIndex - 1);
    mChanged.raise(true);
}

void CharacterEditInProgress::CharacterEditorEditablePart::setIndex(uint32_t index)
{
    mIndex = index;
    handDownChoices();
}

void CharacterEditInProgress::CharacterEditorEditablePart::setChoices(ChoiceList choices)
{
    mChoices = std::move(choices);
    // An index that still fits is kept: 2 stays 2 in a list of 4, while 5 becomes 0.
    if (!mChoices || mIndex >= mChoices->mOptions.size())
        mIndex = 0;
    handDownChoices();
}

void CharacterEditInProgress::CharacterEditorEditablePart::setDependant(AppearanceKind kind,
                                                                       CharacterEditorEditablePart* part)
{
    // Any earlier entry of the kind goes first, so a kind has at most one dependant.
    const auto held = std::find_if(mDependants.begin(), mDependants.end(),
                                   [kind](const Dependant& dependant) { return dependant.mKind == kind; });
    if (held != mDependants.end())
        mDependants.erase(held);
    if (part)
        mDependants.push_back({kind, part});
}

const AppearanceAttribute* CharacterEditInProgress::CharacterEditorEditablePart::getCurrent() const
{
    return mChoices && mIndex < mChoices->mOptions.size() ? &mChoices->mOptions[mIndex] : nullptr;
}

// A choice without a sub-list of the kind (a head without facial hair) leaves the dependant with
// no choices until a choice that has one.
void CharacterEditInProgress::CharacterEditorEditablePart::handDownChoices()
{
    // Without a list of its own, the part leaves its dependants the lists they had.
    if (!mChoices)
        return;
    for (const Dependant& dependant : mDependants) {
        const AppearanceChildTable* table = mChoices->findChildTable(dependant.mKind);
        if (!table)
            continue;
        // Slots run parallel to the options: slot 3 belongs to option 3.
        dependant.mPart->setChoices(mIndex < table->mSlots.size() ? table->mSlots[mIndex] : nullptr);
    }
}

} // namespace Vornak::dov
