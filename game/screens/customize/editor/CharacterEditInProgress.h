#pragma once
// One character under the editor's hand: a choice part per appearance kind over the editor's
// catalogue, the entries as they were when the edit began, and after every change all current
// choices copied into the character and offered to his editable parts, so that the preview in the
// locker changes at once. The edit also holds the character's editing pose (his look-at target
// among it), tells whether anything changed and can put everything back.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "engine/core/maths/Vectormath.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/season/appearance/CharacterEditorModel.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class SimulationLogic;
} // namespace Vornak::Game
namespace Vornak::Animation {
class BTLookAtNode;
}

namespace Vornak::dov {

class AppearanceCatalogue;
class BaseballPlayerBase;
struct AppearanceOptionList;

class CharacterEditInProgress {
public:
    class CharacterEditorEditablePart;
    class CharacterEditorStringEditablePart;
    using ChoiceList = std::shared_ptr<AppearanceOptionList>;
    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    // The editing pose: the relaxed idle's state and its parameter, and the look-at's fade and its
    // weight, drawn in [kLookWeightBase, kLookWeightBase + kLookWeightSpread].
    static constexpr uint32_t kEditingIdleState = 2;
    static constexpr float kEditingIdleParameter = 0.5f;
    static constexpr float kLookFade_s = 0.2f;
    static constexpr float kLookWeightBase = 0.4f;
    static constexpr float kLookWeightSpread = 0.3f;
    // Kept from the edit's start; nothing reads it yet.
    static constexpr int32_t kStartMode = 5;
    // The names' keyboard takes at most this many characters.
    static constexpr uint32_t kNameLength = 10;

    CharacterEditInProgress();
    ~CharacterEditInProgress();
    // The copy shares the character, the parts and the starting values; the parts' changes still
    // reach the original's listeners, and the copy has no change event until it begins an edit.
    CharacterEditInProgress(const CharacterEditInProgress& other);
    CharacterEditInProgress& operator=(const CharacterEditInProgress& other);

    // Takes the character's entries as the starting values, puts him into the editing pose and
    // makes one part per kind over the store's lists, each at the character's current value (the
    // two names as text parts whose keyboard `menu`'s entity waits for). `onChanged` on `owner`
    // hears every change through the returned connection, which the owner lets go when it stops
    // listening (each begin adds one). Any edit under way before is dropped.
    template <class Owner>
    Event::ConnectionHandle begin(BaseballPlayerBase& character, AppearanceCatalogue& store,
                                  void (Owner::*onChanged)(bool), Owner* owner, Game::SimulationLogic* menu)
    {
        beginEdit(character, store, menu);
        return getChangeSource().connect(onChanged, owner);
    }

    // Moves the kind's part one choice on or back (a name part opens the keyboard for `user`).
    void step(AppearanceKind kind, bool forward, Input::InputOwner* user);
    // Every part's current choice, in kind order, into the character's entry of its kind and offered
    // to each of his editable parts.
    void applyAll();
    // True when an entry differs from its starting value in kind, value or name.
    bool hasChanged() const;
    // The starting values back into the character (re-applied) and his idle stance again, hands
    // empty.
    void undo();
    // The character's look-at target, in the world.
    void setLookTarget(const Vector3& target);
    // The character's row as the editor writes it back.
    CharacterAttributesUpdate makeUpdate() const;

    // Null before an edit begins.
    BaseballPlayerBase* getCharacter() const { return mCharacter; }
    CharacterEditorEditablePart* getPart(AppearanceKind kind) const { return mParts[uint32_t(kind)].get(); }
    const AppearanceAttribute& getStartingEntry(AppearanceKind kind) const { return mStartingEntries[uint32_t(kind)]; }

    // The record at `index` of the list becomes `entry` (a copy of every field); nothing for an
    // index past the list's end or for the record itself.
    static void setChoice(AppearanceOptionList& list, uint32_t index, const AppearanceAttribute& entry);
    // The first list of the store for the kind that holds `value`, and its index there (in
    // `list`); a kind 11 to 19 value held by none starts at the value modulo the length of the
    // kind's first list, any other kind at 0 of its first list; null and 0 for a kind without one.
    static uint32_t findChoiceIndex(std::span<const ChoiceList> store, AppearanceKind kind, int32_t value,
                                    ChoiceList& list);

private:
    void beginEdit(BaseballPlayerBase& character, AppearanceCatalogue& store, Game::SimulationLogic* menu);
    Event::ImmediateSource<bool>& getChangeSource();
    void putIntoEditingPose();
    void onPartChanged(bool changed);

    std::array<std::shared_ptr<CharacterEditorEditablePart>, kAppearanceKindCount> mParts;
    BaseballPlayerBase* mCharacter = nullptr;
    std::array<AppearanceAttribute, kAppearanceKindCount> mStartingEntries{};
    Animation::BTLookAtNode* mLookAt = nullptr;
    int32_t mMode = 0;
    std::unique_ptr<Event::ImmediateSource<bool>> mChanged;
    Event::ConnectionManager mPartConnections;
};

} // namespace Vornak::dov
