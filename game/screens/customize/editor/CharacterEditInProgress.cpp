#include "game/screens/customize/editor/CharacterEditInProgress.h"

#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/screens/customize/editor/CharacterEditorEditablePart.h"
#include "game/screens/customize/editor/CharacterEditorStringEditablePart.h"

namespace Vornak::dov {

CharacterEditInProgress::CharacterEditInProgress() = default;

CharacterEditInProgress::~CharacterEditInProgress() = default;

CharacterEditInProgress::CharacterEditInProgress(const CharacterEditInProgress& other) { *this = other; }

CharacterEditInProgress& CharacterEditInProgress::operator=(const CharacterEditInProgress& other)
{
    if (this == &other)
        return *this;
    mParts = other.mParts;
    mCharacter = other.mCharacter;
    mStore = other.mStore;
    mStartingEntries = other.mStartingEntries;
    mLookAt = other.mLookAt;
    mMode = other.mMode;
    return *this;
}

Event::ImmediateSource<bool>& CharacterEditInProgress::getChangeSource()
{
    if (!mChanged)
        mChanged = std::make_unique<Event::ImmediateSource<bool>>();
    return *mChanged;
}

void CharacterEditInProgress::beginEdit(BaseballPlayerBase& character, AppearanceCatalogue& store, Game::SimulationLogic*)
{
    mCharacter = &character;
    mStore = &store;
    mMode = kStartMode;
}

void CharacterEditInProgress::putIntoEditingPose() {}

void CharacterEditInProgress::onPartChanged(bool changed)
{
    applyAll();
    getChangeSource().raise(changed);
}

void CharacterEditInProgress::step(AppearanceKind kind, bool forward, Game::Actor* user)
{
    if (CharacterEditorEditablePart* part = getPart(kind))
        part->step(forward, user);
}

void CharacterEditInProgress::applyAll() {}

bool CharacterEditInProgress::hasChanged() const { return false; }

void CharacterEditInProgress::undo() {}

void CharacterEditInProgress::setLookTarget(const Vector3&) {}

CharacterAttributesUpdate CharacterEditInProgress::makeUpdate() const { return {}; }

void CharacterEditInProgress::setChoice(AppearanceOptionList&, uint32_t, const AppearanceAttribute&) {}

uint32_t CharacterEditInProgress::findChoiceIndex(const AppearanceCatalogue&, AppearanceKind, int32_t, ChoiceList&)
{
    return 0;
}

} // namespace Vornak::dov
