/*
 * Edits a name through dialogs that answer by callback: step opens the text entry over mBuffer,
 * onTextEntered reads and measures the result, and acceptTypedName either stores the name and
 * raises the change or shows a refusal, whose closing calls step again. mPending and mPendingName
 * carry a refused name round this loop. The dialogs are given this part and its buffer, so it has
 * to outlive them.
 */
#include "game/screens/customize/editor/CharacterEditorStringEditablePart.h"

#include <utility>
#include <vector>

#include "engine/core/text/PUtf8.h"
#include "game/gui/GuiText.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/screens/customize/editor/NameWidthCheck.h"

namespace Vornak::dov {

namespace {

std::u16string toUtf16(const char* text)
{
    // UTF-16 never needs more units than UTF-8 needs bytes (a four-byte character takes two
    // units), so the byte count plus one for the terminator is enough.
    std::vector<char16_t> units(std::string_view(text).size() + 1);
    const int32_t written = Plinth::utf8ToUtf16(text, units.data(), units.data() + units.size());
    return written > 0 ? std::u16string(units.data()) : std::u16string();
}

} // namespace

CharacterEditInProgress::CharacterEditorStringEditablePart::CharacterEditorStringEditablePart(
    AppearanceKind kind, uint32_t index, ChoiceList choices, uint32_t maximumLength, Game::SimulationLogic* menu)
    : CharacterEditorEditablePart(kind, index, std::move(choices)), mMaximumLength(maximumLength),
      mPrompt(toUtf16(kind == AppearanceKind::LastName ? kLastNamePrompt : kFirstNamePrompt)),
      mBuffer(maximumLength, u'0'), mMenu(menu)
{
}

CharacterEditInProgress::CharacterEditorStringEditablePart::~CharacterEditorStringEditablePart() = default;

void CharacterEditInProgress::CharacterEditorStringEditablePart::step(bool, Input::InputOwner* user)
{
    // Kept because the refusal and the reopened entry come from callbacks that are not told the
    // user.
    mUser = user;
    const AppearanceAttribute* current = getCurrent();
    const std::u16string text = toUtf16(mPending ? mPendingName.c_str() : current ? attributeText(current->mName) : "");
    showNamedDialog<SteamKeyboardEntryDialog>(&CharacterEditorStringEditablePart::onTextEntered, this, user,
                                              mMenu ? entityOf(*mMenu) : nullptr, mPrompt.c_str(), text.c_str(),
                                              mBuffer.data(), mMaximumLength);
}

void CharacterEditInProgress::CharacterEditorStringEditablePart::onTextEntered(Application::OSKResult result)
{
    std::string name;
    // Reading stops at the first zero unit, or at the string's own terminator when all the
    // buffer's units are in use.
    Plinth::utf16ToUtf8(mBuffer.c_str(), name);
    // This also drops a refused name, so the next step starts from the stored one.
    if (!result.mAccepted || name.empty()) {
        mPending = false;
        mChanged.raise(true);
        return;
    }
    acceptTypedName(name, measureNameWidthRatio(name));
}

void CharacterEditInProgress::CharacterEditorStringEditablePart::acceptTypedName(const std::string& name,
                                                                                 float widthRatio)
{
    if (const int32_t percent = nameOverWidthPercent(mKind, widthRatio); percent > 0) {
        mPending = true;
        mPendingName = name;
        // The message alone gets the escaped text; the pending name stays as typed for the entry
        // to open on.
        const std::string shown = escapeMarkupUtf8(name);
        showNamedDialog<ConfirmationDialog>(nameTooWideMessage(percent).c_str(),
                                            &CharacterEditorStringEditablePart::onRefusalClosed, this, mUser,
                                            mMenu ? entityOf(*mMenu) : nullptr, true, false, true, shown.c_str(),
                                            nameWidthLimit(mKind));
        // No event is raised here, so the character keeps his old name while the user tries again.
        return;
    }
    if (mChoices) {
        AppearanceAttribute entry;
        // findChoiceIndex recognises a list by its first entry's kind, so the fresh entry has to
        // carry it.
        entry.mKind = mKind;
        entry.mName.set(name.c_str());
        entry.mMeshName.set(mKind == AppearanceKind::LastName ? kLastNameKey : kFirstNameKey);
        setChoice(*mChoices, 0, entry);
    }
    mPending = false;
    mChanged.raise(true);
}

// The entry opens again on the refused name.
void CharacterEditInProgress::CharacterEditorStringEditablePart::onRefusalClosed(bool) { step(true, mUser); }

} // namespace Vornak::dov
