/*
 * Runs an edit directly on a live character: beginEdit copies his entries and makes one part per
 * appearance kind, a part's change comes back through onPartChanged, and applyAll writes the
 * parts' current choices into him before the edit's own listeners hear of it. undo writes the
 * copied entries back. hasChanged and makeUpdate read the character, not the parts, so they see
 * what has been applied. The character and his look-at node are held by plain pointers and have to
 * outlive their use here.
 */
#include "game/screens/customize/editor/CharacterEditInProgress.h"

#include <utility>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/screens/customize/editor/CharacterEditorEditablePart.h"
#include "game/screens/customize/editor/CharacterEditorStringEditablePart.h"

namespace Vornak::dov {

namespace {

bool isName(AppearanceKind kind) { return kind == AppearanceKind::FirstName || kind == AppearanceKind::LastName; }

// Kinds whose stored value may lie outside the list and still means a choice of it.
bool wrapsIntoList(AppearanceKind kind)
{
    // Relies on the enumerators from UniqueAnim0 to JerseyNumber lying side by side, as makeUpdate
    // does for the animations.
    return kind >= AppearanceKind::UniqueAnim0 && kind <= AppearanceKind::JerseyNumber;
}

bool sameText(const Plinth::PString& a, const Plinth::PString& b)
{
    return std::string_view(attributeText(a)) == std::string_view(attributeText(b));
}

} // namespace

CharacterEditInProgress::CharacterEditInProgress() = default;

CharacterEditInProgress::~CharacterEditInProgress()
{
    mChanged.reset();
    // Copies of the edit share its parts, so a part can outlive this object; a connection left
    // open would call onPartChanged on a destroyed edit.
    mPartConnections.disconnectAll();
}

// The members take their defaults first, so the new object has no change source and no part
// connections; the assignment copies neither.
CharacterEditInProgress::CharacterEditInProgress(const CharacterEditInProgress& other) { *this = other; }

CharacterEditInProgress& CharacterEditInProgress::operator=(const CharacterEditInProgress& other)
{
    if (this == &other)
        return *this;
    mParts = other.mParts;
    mCharacter = other.mCharacter;
    mStartingEntries = other.mStartingEntries;
    mLookAt = other.mLookAt;
    mMode = other.mMode;
    return *this;
}

Event::ImmediateSource<bool>& CharacterEditInProgress::getChangeSource()
{
    // Made on first use and kept from then on, so connections from an earlier begin stay on the
    // same source.
    if (!mChanged)
        mChanged = std::make_unique<Event::ImmediateSource<bool>>();
    return *mChanged;
}

uint32_t CharacterEditInProgress::findChoiceIndex(std::span<const ChoiceList> store, AppearanceKind kind,
                                                  int32_t value, ChoiceList& list)
{
    list.reset();
    for (const ChoiceList& candidate : store) {
        // A list is known by the kind of its first option alone, so whatever replaces option 0 has
        // to keep that kind.
        if (!candidate || candidate->mOptions.empty() || candidate->mOptions.front().mKind != kind)
            continue;
        // The fallback when no list of the kind holds the value; a later match replaces it.
        if (!list)
            list = candidate;
        for (uint32_t index = 0; index < candidate->mOptions.size(); ++index) {
            if (candidate->mOptions[index].mValue == value) {
                list = candidate;
                return index;
            }
        }
        if (wrapsIntoList(kind)) {
            // The second modulo brings negative values into range: with 4 options, -1 gives -1,
            // then 3, then 3, while 9 gives 1, then 5, then 1.
            const int32_t length = int32_t(candidate->mOptions.size());
            return uint32_t((value % length + length) % length);
        }
        if (isName(kind))
            return 0;
    }
    return 0;
}

void CharacterEditInProgress::setChoice(AppearanceOptionList& list, uint32_t index, const AppearanceAttribute& entry)
{
    if (index >= list.mOptions.size() || &list.mOptions[index] == &entry)
        return;
    // Assigned in place, so pointers to the record stay valid, and everyone who shares the list
    // sees the new entry.
    list.mOptions[index] = entry;
}

void CharacterEditInProgress::beginEdit(BaseballPlayerBase& character, AppearanceCatalogue& store,
                                        Game::SimulationLogic* menu)
{
    mCharacter = &character;
    mMode = kStartMode;
    // Copies, not references: applyAll later overwrites the character's own entries, and undo and
    // hasChanged need the old ones.
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind)
        mStartingEntries[kind] = character.appearance().getEntry(AppearanceKind(kind));
    putIntoEditingPose();

    // Cut before the parts are replaced, because a copy of this edit may keep the old ones alive
    // and step them.
    mPartConnections.disconnectAll();
    for (uint32_t i = 0; i < kAppearanceKindCount; ++i) {
        const auto kind = AppearanceKind(i);
        const AppearanceAttribute& entry = mStartingEntries[i];
        ChoiceList list;
        const uint32_t index = findChoiceIndex(store.getLists(), kind, entry.mValue, list);
        if (isName(kind)) {
            if (list) {
                // The list's entry 0 takes on this character's own name, so that applyAll writes
                // that name back to him until another is typed.
                AppearanceAttribute name = entry;
                name.mKind = kind;
                name.mValue = 0;
                name.mMeshName.set(kind == AppearanceKind::LastName ? CharacterEditorStringEditablePart::kLastNameKey
                                                                    : CharacterEditorStringEditablePart::kFirstNameKey);
                setChoice(*list, 0, name);
            }
            mParts[i] = std::make_shared<CharacterEditorStringEditablePart>(kind, index, std::move(list), kNameLength,
                                                                            menu);
        } else {
            mParts[i] = std::make_shared<CharacterEditorEditablePart>(kind, index, std::move(list));
        }
        mPartConnections.add(mParts[i]->getChangeSource().connect(&CharacterEditInProgress::onPartChanged, this));
    }
    // Hair and facial hair follow the head: each part's list names the kinds that depend on it.
    for (const std::shared_ptr<CharacterEditorEditablePart>& part : mParts) {
        if (!part->getChoices())
            continue;
        // This needs a second pass, since a table may name a kind whose part the first loop makes
        // later. setDependant hands nothing down, so each dependant keeps the list and index found
        // from the character's own value until its parent moves.
        for (const AppearanceChildTable& table : part->getChoices()->mChildTables)
            part->setDependant(table.mKind, mParts[uint32_t(table.mKind)].get());
    }
}

void CharacterEditInProgress::putIntoEditingPose()
{
    // Cleared first, so that the early returns cannot leave the node of a previously edited
    // character behind.
    mLookAt = nullptr;
    PlayerStateMachineData* nodes = mCharacter->animation();
    if (!nodes)
        return;
    if (nodes->relaxedIdleStates)
        nodes->relaxedIdleStates->setStateWithParam(kEditingIdleState, kEditingIdleParameter);
    mCharacter->applyEmote();
    mLookAt = nodes->lookAt;
    if (!mLookAt)
        return;
    // The editor's look input places the target itself.
    mLookAt->setTarget(nullptr);
    mLookAt->setActive(true, kLookFade_s);
    // Drawn once per begin; a draw of 0.5 gives a weight of 0.55.
    mLookAt->mAimWeight = kLookWeightBase + kLookWeightSpread * randomFloat01(getGlobalRandomState());
}

void CharacterEditInProgress::onPartChanged(bool changed)
{
    // Applied before the event goes out, so that listeners find the character already showing the
    // new choices.
    applyAll();
    getChangeSource().raise(changed);
}

void CharacterEditInProgress::step(AppearanceKind kind, bool forward, Input::InputOwner* user)
{
    // The part is null before an edit begins. An ordinary part raises its change before step
    // returns, a name part after its dialog has closed.
    if (CharacterEditorEditablePart* part = getPart(kind))
        part->step(forward, user);
}

void CharacterEditInProgress::applyAll()
{
    if (!mCharacter)
        return;
    // All parts are written, not just the one that was stepped: a new head also moves its
    // dependants to other lists, and setChoices raises no event of its own for that.
    for (const std::shared_ptr<CharacterEditorEditablePart>& part : mParts) {
        // Null for a part without a list or with an empty one; the character's entry of that kind
        // then stays as it is.
        const AppearanceAttribute* entry = part ? part->getCurrent() : nullptr;
        if (!entry)
            continue;
        mCharacter->setAppearanceEntry(*entry);
    }
}

bool CharacterEditInProgress::hasChanged() const
{
    if (!mCharacter)
        return false;
    for (const AppearanceAttribute& start : mStartingEntries) {
        // Entries are compared rather than steps counted, so a choice stepped away and back to its
        // starting value is no change. The mesh name is not looked at.
        const AppearanceAttribute& now = mCharacter->appearance().getEntry(start.mKind);
        if (now.mKind != start.mKind || now.mValue != start.mValue || !sameText(now.mName, start.mName))
            return true;
    }
    return false;
}

void CharacterEditInProgress::undo()
{
    if (!mCharacter)
        return;
    // This restores the character alone. The parts keep their indices, so a further step would
    // apply the edited choices again; a new begin sets the parts from the character.
    for (const AppearanceAttribute& start : mStartingEntries)
        mCharacter->setAppearanceEntry(start);
    if (PlayerStateMachineData* nodes = mCharacter->animation()) {
        if (nodes->topStates) {
            nodes->topStates->clearState();
            nodes->topStates->setStateById(AnimationId::kRelaxedIdleTop);
        }
        // The look-at's fade time is also the idle state's parameter here, so changing the
        // constant affects both.
        if (nodes->relaxedIdle)
            nodes->relaxedIdle->setStateByIdWithParam(AnimationId::kRelaxedIdleStates, kLookFade_s);
    }
    // The node is faded out but its pointer is kept, so setLookTarget still writes to it
    // afterwards.
    if (mLookAt)
        mLookAt->setActive(false, kLookFade_s);
    mCharacter->setHandItems(false, false);
}

void CharacterEditInProgress::setLookTarget(const Vector3& target)
{
    if (mLookAt)
        mLookAt->mTargetPosition = target;
}

CharacterAttributesUpdate CharacterEditInProgress::makeUpdate() const
{
    CharacterAttributesUpdate update;
    // Without a character the update goes back with its default values.
    if (!mCharacter)
        return update;
    const CharacterAppearance& looks = mCharacter->appearance();
    const auto value = [&looks](AppearanceKind kind) { return looks.getEntry(kind).mValue; };
    update.mDispositionID = value(AppearanceKind::Disposition);
    update.mSkinTone = value(AppearanceKind::SkinTone);
    update.mHairColour = value(AppearanceKind::HairColor);
    update.mEyeColour = value(AppearanceKind::EyeColor);
    update.mBodyID = value(AppearanceKind::Body);
    update.mHeadID = value(AppearanceKind::Head);
    update.mHairID = value(AppearanceKind::Hair);
    update.mFacialHairID = value(AppearanceKind::FacialHair);
    update.mEyeConfiguration = value(AppearanceKind::EyeConfiguration);
    // The array's size decides how many kinds are read, counting up from UniqueAnim0: element 2
    // comes from UniqueAnim0 + 2.
    for (uint32_t i = 0; i < update.mUniqueAnimations.size(); ++i)
        update.mUniqueAnimations[i] = value(AppearanceKind(uint32_t(AppearanceKind::UniqueAnim0) + i));
    update.mJerseyNumber = value(AppearanceKind::JerseyNumber);
    // A name's text is in mName; its mMeshName holds a fixed key instead.
    update.mFirstName = attributeText(looks.getEntry(AppearanceKind::FirstName).mName);
    update.mLastName = attributeText(looks.getEntry(AppearanceKind::LastName).mName);
    update.mCharacterAttributesID = mCharacter->characterAttributesID();
    return update;
}

} // namespace Vornak::dov
