#pragma once
// What the staff screens write for a member, a slot or a choice: the dismissal screen's labels,
// the hire and dismiss buttons' labels and states, the detail panel of a slot or a rank, the
// assignment previews' labels, and the staff button's choice. Names from the save come escaped,
// so that the windows show them literally.
#include <cstdint>
#include <string>

#include "game/screens/advancement/ModifierDetailPanel.h"

namespace Vornak::dov {

struct ModifierRank;
struct ModifierSlot;
class StaffMemberBase;
class StaffMemberHired;
class StaffSystem;

// Gear brokers (category 1) are "her" and "she", all others "him", "his" and "he".
struct StaffPronouns {
    const char* mObject;
    const char* mPossessive;
    const char* mSubject;
};
StaffPronouns staffPronouns(int32_t categoryID);

// "<first> <last>", escaped.
std::string staffFullName(const StaffMemberBase& member);
// The affected-players label of a member whom nobody uses, by category; empty for no category.
std::string nobodyUsingText(const StaffMemberBase& member);
std::string contractLengthText(uint32_t length);
std::string remainingContractText(uint32_t remaining);
// "Fired <first> <last>!".
std::string firedTitle(const StaffMemberBase& member);

// The dismissal screen's warning box, button and top bar: a contract that runs on warns and
// fires, one that is up is dismissed without consequences.
struct DismissalTexts {
    const char* mWarningColours;
    std::string mWarning;
    const char* mButtonLabel;
    std::string mTitle;
    const char* mDescription;
};
DismissalTexts dismissalTexts(const StaffMemberHired& member, uint32_t seed);

struct ButtonState {
    const char* mLabel;
    bool mEnabled;
};
// The hire list's action: "Hire!", disabled without candidates or a free contract.
ButtonState hireButtonState(bool listEmpty, uint32_t level, uint32_t hiredCount);
// The hired list's action: "dismiss!" ("Fire!" while the selected member's contract runs),
// disabled for an empty list.
ButtonState dismissListButtonState(bool listEmpty, const StaffMemberHired* selected, uint32_t seed);
// The assignment screen's dismiss button: disabled without a member, "Fire!" while his contract
// runs, else "dismiss".
ButtonState assignScreenDismissState(const StaffMemberHired* selected, uint32_t seed);

// A player's slot: its rank, or the open slot of its category; `unlocked` false for a locked one.
ModifierDetails slotDetails(const ModifierSlot* slot, bool unlocked);

// The assignment preview's details label and panel. An incompatible slot shows no panel.
struct AssignPreviewTexts {
    bool mIncompatible = false;
    const char* mLabel = "";
    ModifierDetails mPanel;
};
// A member's modifier over the slot.
AssignPreviewTexts assignPreview(const StaffMemberBase& member, const ModifierSlot& slot);

// Moving a source slot's modifier onto the selected slot.
struct MovePreviewTexts {
    enum class Kind { Nothing, ItSelf, Move };
    Kind mKind = Kind::Nothing;
    const char* mLabel = "";
    // Null leaves the action button's label as it is.
    const char* mButtonLabel = nullptr;
    bool mButtonEnabled = true;
    // Also for a move onto an empty slot: the rows show what it does.
    bool mShowsRows = false;
    ModifierDetails mPanel;
};
MovePreviewTexts movePreview(const ModifierSlot& source, const ModifierSlot& target, bool sameSlot,
                             bool samePlayer);

// The my-team screen's staff button, by the team's staff.
enum class StaffButtonChoice { Assign, AssignThenHire, CannotHire };
StaffButtonChoice staffButtonChoice(const StaffSystem& staff);
constexpr const char* kCannotHireMessage = "You can not yet hire staff. Play additional season games to gain "
                                           "experience, which will unlock new staff members you can hire.";

} // namespace Vornak::dov
