#include "game/screens/customize/editor/CharacterEditorStringEditablePart.h"

#include <utility>

namespace Vornak::dov {

CharacterEditInProgress::CharacterEditorStringEditablePart::CharacterEditorStringEditablePart(
    AppearanceKind kind, uint32_t index, ChoiceList choices, uint32_t maximumLength, Game::SimulationLogic* menu)
    : CharacterEditorEditablePart(kind, index, std::move(choices)), mMaximumLength(maximumLength),
      mBuffer(maximumLength, u'0'), mMenu(menu)
{
}

CharacterEditInProgress::CharacterEditorStringEditablePart::~CharacterEditorStringEditablePart() = default;

void CharacterEditInProgress::CharacterEditorStringEditablePart::step(bool, Game::Actor* user) { mUser = user; }

void CharacterEditInProgress::CharacterEditorStringEditablePart::onTextEntered(Application::OSKResult) {}

void CharacterEditInProgress::CharacterEditorStringEditablePart::acceptTypedName(const std::string&, float) {}

void CharacterEditInProgress::CharacterEditorStringEditablePart::onRefusalClosed(bool) {}

} // namespace Vornak::dov
