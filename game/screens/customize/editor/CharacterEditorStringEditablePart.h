#pragma once
// A name's choice (first or last): its one-entry list holds the current name; stepping opens the
// game's text-entry dialog with it, or with a refused name that waits to be shortened. An accepted
// name within its width on the player card replaces the entry; a too-wide one is refused with a
// message saying by how much, and the entry opens again on it.
#include <cstdint>
#include <string>

#include "application/OSKResult.h"
#include "game/screens/customize/editor/CharacterEditorEditablePart.h"

namespace Vornak::dov {

class CharacterEditInProgress::CharacterEditorStringEditablePart : public CharacterEditorEditablePart {
public:
    static constexpr const char* kFirstNamePrompt = "First Name:";
    static constexpr const char* kLastNamePrompt = "Last Name:";
    static constexpr const char* kFirstNameKey = "firstName";
    static constexpr const char* kLastNameKey = "lastName";

    // `menu` is the screen whose entity's input waits for the dialog and the message.
    CharacterEditorStringEditablePart(AppearanceKind kind, uint32_t index, ChoiceList choices, uint32_t maximumLength,
                                      Game::SimulationLogic* menu);
    ~CharacterEditorStringEditablePart() override;

    // Opens the text entry for `user`; the direction does not matter and the index never moves.
    void step(bool forward, Input::InputOwner* user) override;
    // The dialog's outcome for the text in the buffer: a cancel or an empty text leaves the name;
    // an accepted name within the width limit becomes entry 0; a too-wide one is kept pending and
    // refused with the message, after which the entry opens again. The change event fires unless
    // the name was refused.
    void onTextEntered(Application::OSKResult result);
    // The measured name's verdict, for a name given directly (the dialog's path measures first).
    void acceptTypedName(const std::string& name, float widthRatio);

    bool hasPendingName() const { return mPending; }
    const std::string& getPendingName() const { return mPendingName; }
    const char16_t* getBuffer() const { return mBuffer.data(); }

private:
    void onRefusalClosed(bool);

    Input::InputOwner* mUser = nullptr;
    uint32_t mMaximumLength;
    std::u16string mPrompt;
    std::u16string mBuffer;
    Game::SimulationLogic* mMenu;
    std::string mPendingName;
    bool mPending = false;
};

} // namespace Vornak::dov
