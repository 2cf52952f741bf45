#pragma once
// One kind's choice in an edit: the list it chooses from (shared with the catalogue), the current
// index and the change event. Stepping wraps at both ends; the parts that depend on this one (hair
// and facial hair on the head) take the sub-lists of the new choice.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ImmediateSource.h"
#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/screens/customize/editor/CharacterEditInProgress.h"

namespace Vornak::dov {

class CharacterEditInProgress::CharacterEditorEditablePart {
public:
    CharacterEditorEditablePart(AppearanceKind kind, uint32_t index, ChoiceList choices);
    virtual ~CharacterEditorEditablePart();
    CharacterEditorEditablePart(const CharacterEditorEditablePart&) = delete;
    CharacterEditorEditablePart& operator=(const CharacterEditorEditablePart&) = delete;

    // Forward: the next choice, the first after the last; backward: the previous, the last before
    // the first. Dependants follow, then the change event fires with true (also when a one-choice
    // list stays where it is).
    virtual void step(bool forward, Input::InputOwner* user);

    // The index becomes current and each dependant takes the sub-list of the new choice.
    void setIndex(uint32_t index);
    // A dependant's new list; its index goes back to 0 when it lies beyond it, and its own
    // dependants follow.
    void setChoices(ChoiceList choices);
    // The part the kind's sub-lists go to; null to let go.
    void setDependant(AppearanceKind kind, CharacterEditorEditablePart* part);

    AppearanceKind getKind() const { return mKind; }
    uint32_t getIndex() const { return mIndex; }
    const ChoiceList& getChoices() const { return mChoices; }
    // The choice at the current index; null with no list or an empty one.
    const AppearanceAttribute* getCurrent() const;
    Event::ImmediateSource<bool>& getChangeSource() { return mChanged; }

protected:
    AppearanceKind mKind;
    uint32_t mIndex = 0;
    ChoiceList mChoices;
    Event::ImmediateSource<bool> mChanged;

private:
    struct Dependant {
        AppearanceKind mKind;
        CharacterEditorEditablePart* mPart;
    };
    void handDownChoices();

    std::vector<Dependant> mDependants;
};

} // namespace Vornak::dov
