/*
 * Turns staff members, slots and ranks into the labels, panels and button states of the staff
 * screens, returning plain values and leaving the windows to the callers. Names are escaped first
 * and then placed into fixed patterns. Whether a contract still has games to run, asked of the
 * member with the caller's seed, decides between firing and dismissing wherever that choice
 * appears. Panels come from rankDetails for a filled slot and from emptySlotPanel for an open one.
 */
#include "game/screens/advancement/StaffScreenTexts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/gui/GuiText.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffMember.h"
#include "game/season/advancement/StaffSystem.h"

namespace Vornak::dov {

namespace {

// In the order object, possessive, subject: "fire her", "her contract", "she" can be let go.
constexpr StaffPronouns kHerPronouns{"her", "her", "she"};
constexpr StaffPronouns kHisPronouns{"him", "his", "he"};

// By category 1 to 4.
constexpr std::array<const char*, kModifierCategoryCount> kNobodyUsingTexts = {
    "Nobody is currently using the awesome gear provided by %s %s...",
    "The training provided by %s %s is currently going to waste...",
    "Coach %s %s is idle, he is not assigned to be coaching anyone!",
    "Nobody is currently enjoying the services provided by %s %s...",
};

constexpr const char* kWarningColours = "tl:BBcd0000 tr:BBcd0000 bl:BB780401 br:BB780401";
constexpr const char* kNoWarningColours = "00000000";
constexpr const char* kFireWarning = "Warning: %s %s's contract lasts for another %u games. You can fire %s, but it "
                                     "will scare away potential staff members for a while!";
constexpr const char* kDismissNote = "\"%s %s\" has completed %s contract. %s can be let go without any additional "
                                     "consequences.";

constexpr const char* kLockedSlotDescription = "Slot locked. play more season games to unlock additional slots.";
constexpr const char* kNothingAssigned = "nothing assigned to this slot yet!";

// Works in two passes: the first only measures, the second writes. "Remaining contract length: %u"
// with 12 measures 29 characters, and the string is made that long. The values must match the
// pattern's conversions in number and type, so strings are passed as c_str(), never as
// std::string. A failed measurement, which is negative, gives an empty text.
template <class... Values>
std::string format(const char* pattern, Values... values)
{
    const int length = std::snprintf(nullptr, 0, pattern, values...);
    std::string text(size_t(std::max(length, 0)), '\0');
    // The extra 1 makes room for the terminator, which lands on the string's own closing null;
    // without it the last character would be cut off.
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

// Names go through here once, before being joined or formatted. The result of staffFullName is
// already escaped and should not be passed in again.
std::string escaped(const std::string& text)
{
    return Gui::escapeMarkup(Gui::fromUtf8(text.c_str())).c_str();
}

// Shifts the first letter by the distance between the cases, "he" to "He", which holds only for a
// word starting with a to z, as the pronouns here do.
std::string capitalised(const char* word)
{
    std::string text = word;
    if (!text.empty())
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

// An unknown category gives a panel without an icon.
ModifierDetails emptySlotPanel(int32_t categoryID, std::string title, const char* effects)
{
    const ModifierCategoryInfo* category = modifierCategory(categoryID);
    ModifierDetails panel;
    panel.mTitle = std::move(title);
    panel.mEffects = effects;
    panel.mIcon = category ? category->mEmptySlotImage : "";
    return panel;
}

} // namespace

// Any ID other than the gear category, even an unknown one, gets the masculine set.
StaffPronouns staffPronouns(int32_t categoryID) { return categoryID == kGearCategory ? kHerPronouns : kHisPronouns; }

std::string staffFullName(const StaffMemberBase& member)
{
    return escaped(member.mFirstName) + " " + escaped(member.mLastName);
}

std::string nobodyUsingText(const StaffMemberBase& member)
{
    const int32_t category = member.getCategoryID();
    // Guards the table index below: categories 1 to 4 map to entries 0 to 3, while 0 or 5 would
    // read outside the table.
    if (category < kGearCategory || category > kModifierCategoryCount)
        return {};
    // Names are passed as values and never as part of the pattern, so a percent sign in a name is
    // printed as it is.
    return format(kNobodyUsingTexts[size_t(category - 1)], escaped(member.mFirstName).c_str(),
                  escaped(member.mLastName).c_str());
}

std::string contractLengthText(uint32_t length) { return format("Total Contract length: %u", length); }

std::string remainingContractText(uint32_t remaining) { return format("Remaining contract length: %u", remaining); }

std::string firedTitle(const StaffMemberBase& member) { return "Fired " + staffFullName(member) + "!"; }

// The braces fill DismissalTexts by position, so the values must follow the order of its members.
// The members kept as const char* point to literals and constants, which outlive the call; texts
// containing a name are owned strings.
DismissalTexts dismissalTexts(const StaffMemberHired& member, uint32_t seed)
{
    const std::string first = escaped(member.mFirstName);
    const std::string last = escaped(member.mLastName);
    const StaffPronouns pronouns = staffPronouns(member.getCategoryID());
    // With 5 games remaining the warning branch runs and prints the 5; with 0 the condition is
    // false and the dismissal texts follow.
    if (const uint32_t remaining = member.contractRemaining(seed))
        return {kWarningColours,
                format(kFireWarning, first.c_str(), last.c_str(), remaining, pronouns.mObject),
                "Fire!",
                format("Fire %s %s?", first.c_str(), last.c_str()),
                "See the impact of firing this staff member"};
    return {kNoWarningColours,
            format(kDismissNote, first.c_str(), last.c_str(), pronouns.mPossessive,
                   capitalised(pronouns.mSubject).c_str()),
            "dismiss",
            format("Dismiss %s %s?", first.c_str(), last.c_str()),
            "See the impact of dismissing this staff member"};
}

ButtonState hireButtonState(bool listEmpty, uint32_t level, uint32_t hiredCount)
{
    // The level's limit must exceed the number already hired: a limit of 3 allows hiring with 2
    // hired, but not with 3.
    return {"Hire!", !listEmpty && staffContractLimit(level) > hiredCount};
}

ButtonState dismissListButtonState(bool listEmpty, const StaffMemberHired* selected, uint32_t seed)
{
    if (listEmpty)
        return {"dismiss!", false};
    // A filled list without a selection still gives an enabled "dismiss!", so the caller has to
    // cope with a press while nobody is selected.
    return {selected && selected->contractRemaining(seed) > 0 ? "Fire!" : "dismiss!", true};
}

// Unlike the list's button, this one is disabled by a missing selection, and its idle label has no
// exclamation mark.
ButtonState assignScreenDismissState(const StaffMemberHired* selected, uint32_t seed)
{
    if (!selected)
        return {"dismiss", false};
    return {selected->contractRemaining(seed) > 0 ? "Fire!" : "dismiss", true};
}

ModifierDetails slotDetails(const ModifierSlot* slot, bool unlocked)
{
    // A null slot counts as locked, whatever the flag says. This test has to come first, as
    // everything below reads the slot.
    if (!slot || !unlocked) {
        ModifierDetails panel;
        panel.mTitle = "Locked slot";
        panel.mDescription = kLockedSlotDescription;
        panel.mIcon = "set:Modifiers image:EmptySlot";
        return panel;
    }
    if (slot->mEffect.mRank)
        return rankDetails(*slot->mEffect.mRank, true);
    const ModifierCategoryInfo* category = modifierCategory(slot->mModifiersCategoryID);
    const char* tabName = category ? category->mTabName : "";
    ModifierDetails panel = emptySlotPanel(slot->mModifiersCategoryID, tabName, "");
    panel.mDescription = format("Open %s slot", tabName);
    return panel;
}

// The category is compared before the slot's contents, so a filled slot of another category reads
// "incompatible" and not "replaces".
AssignPreviewTexts assignPreview(const StaffMemberBase& member, const ModifierSlot& slot)
{
    AssignPreviewTexts preview;
    if (slot.mModifiersCategoryID != member.getCategoryID()) {
        preview.mIncompatible = true;
        preview.mLabel = "incompatible";
        return preview;
    }
    if (slot.mEffect.mRank) {
        preview.mLabel = "replaces";
        preview.mPanel = rankDetails(*slot.mEffect.mRank, false);
        // The preview keeps the replaced rank's other details but drops its description.
        preview.mPanel.mDescription.clear();
        return preview;
    }
    preview.mLabel = "assign";
    preview.mPanel = emptySlotPanel(slot.mModifiersCategoryID, "", kNothingAssigned);
    return preview;
}

// The cases are tested in a fixed order: the same slot, another category, an empty source, a
// filled target, an empty target. The first that applies decides, and fields it does not set keep
// their defaults.
MovePreviewTexts movePreview(const ModifierSlot& source, const ModifierSlot& target, bool sameSlot, bool samePlayer)
{
    MovePreviewTexts preview;
    if (sameSlot) {
        preview.mKind = MovePreviewTexts::Kind::ItSelf;
        preview.mButtonLabel = "replace";
        preview.mButtonEnabled = false;
        preview.mPanel.mEffects = "Can not move to itself!";
        // The icon and stars are shown only if the slot holds a modifier; the message appears
        // either way.
        if (const ModifierRank* moving = source.mEffect.mRank) {
            preview.mPanel.mIcon = moving->iconImage(true, false);
            preview.mPanel.mStars = moving->starsImage();
        }
        return preview;
    }
    // Returns the untouched defaults: kind Nothing, no labels and an empty panel.
    if (target.mModifiersCategoryID != source.mModifiersCategoryID)
        return preview;
    // The kind is set before the source is checked, so an empty source still reports Move, but
    // with no label, panel or rows.
    preview.mKind = MovePreviewTexts::Kind::Move;
    if (!source.mEffect.mRank)
        return preview;
    // The button label stays null on this path, so the button keeps the label it has; only a move
    // onto an empty slot sets "move".
    if (const ModifierRank* replaced = target.mEffect.mRank) {
        preview.mLabel = "replaces";
        preview.mPanel = rankDetails(*replaced, false);
        preview.mPanel.mDescription.clear();
        preview.mShowsRows = true;
        return preview;
    }
    preview.mLabel = "move";
    preview.mButtonLabel = "move";
    preview.mPanel = emptySlotPanel(target.mModifiersCategoryID, "", kNothingAssigned);
    // Within one player the modifier merely changes slots and stays his, so the rows are shown
    // only when it goes to somebody else.
    preview.mShowsRows = !samePlayer;
    return preview;
}

// Hired staff take precedence over candidates: the pool is looked at only when nobody is hired.
StaffButtonChoice staffButtonChoice(const StaffSystem& staff)
{
    if (!staff.getHired().empty())
        return StaffButtonChoice::Assign;
    return staff.getPool().mForHire.empty() ? StaffButtonChoice::CannotHire : StaffButtonChoice::AssignThenHire;
}

} // namespace Vornak::dov
