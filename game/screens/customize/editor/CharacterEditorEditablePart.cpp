#include "game/screens/customize/editor/CharacterEditorEditablePart.h"

#include <utility>

namespace Vornak::dov {

CharacterEditInProgress::CharacterEditorEditablePart::CharacterEditorEditablePart(AppearanceKind kind, uint32_t index,
                                                                                  ChoiceList choices)
    : mKind(kind), mIndex(index), mChoices(std::move(choices))
{
}

CharacterEditInProgress::CharacterEditorEditablePart::~CharacterEditorEditablePart() = default;

void CharacterEditInProgress::CharacterEditorEditablePart::step(bool, Game::Actor*) { mChanged.raise(true); }

void CharacterEditInProgress::CharacterEditorEditablePart::setIndex(uint32_t index) { mIndex = index; }

void CharacterEditInProgress::CharacterEditorEditablePart::setChoices(ChoiceList choices) { mChoices = std::move(choices); }

void CharacterEditInProgress::CharacterEditorEditablePart::setDependant(AppearanceKind kind,
                                                                       CharacterEditorEditablePart* part)
{
    mDependants.push_back({kind, part});
}

const AppearanceAttribute* CharacterEditInProgress::CharacterEditorEditablePart::getCurrent() const
{
    return mChoices && mIndex < mChoices->mOptions.size() ? &mChoices->mOptions[mIndex] : nullptr;
}

void CharacterEditInProgress::CharacterEditorEditablePart::handDownChoices() {}

} // namespace Vornak::dov
