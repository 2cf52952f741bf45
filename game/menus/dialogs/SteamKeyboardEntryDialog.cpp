#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <CEGUI/widgets/Editbox.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/text/PUtf8.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

// The outcome sources and connection managers are the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sSteamKeyboardEntryDialogClass,
                        Plinth::PCompiledClassDescriptor<SteamKeyboardEntryDialog, DialogOverlay,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SteamKeyboardEntryDialog"));

namespace {

CEGUI::Editbox* editBoxOf(Gui::Window* window)
{
    return window ? dynamic_cast<CEGUI::Editbox*>(window->getWindow()) : nullptr;
}

std::string utf8Of(const char16_t* text)
{
    std::string converted;
    // An unpaired surrogate ends the text there.
    Plinth::utf16ToUtf8(text, converted);
    return converted;
}

} // namespace

void SteamKeyboardEntryDialog::initialise()
{
    DialogOverlay::initialise();
    setUp("SteamKBInput_Open", "SteamKBInput_Cancel", "SteamKBInput_Ok", kCancelWindow, kAcceptWindow, true);
}

void SteamKeyboardEntryDialog::release()
{
    mResultConnections.disconnectAll();
    DialogOverlay::release();
}

Gui::Layout* SteamKeyboardEntryDialog::getDialogLayout() { return layoutOf(*this, kLayoutName); }

void SteamKeyboardEntryDialog::onInputAction(NavigationDirection, Input::InputOwner*) {}

void SteamKeyboardEntryDialog::present(Input::InputOwner* owner, const Plinth::PEntity* callerEntity,
                                       const char16_t* prompt, const char16_t* initialText, char16_t* buffer,
                                       uint32_t maximumLength)
{
    // Released at once: the connection goes with its last reference.
    open(&SteamKeyboardEntryDialog::ignoreOutcome, this, owner, callerEntity);
    Gui::Layout* layout = getDialogLayout();
    mPromptWindow = layout ? layout->getWindow(kPromptWindow) : nullptr;
    mEditBox = layout ? layout->getWindow(kEditBoxWindow) : nullptr;
    if (mPromptWindow)
        mPromptWindow->setText(utf8Of(prompt).c_str());
    const std::string initial = utf8Of(initialText);
    if (mEditBox)
        mEditBox->setText(initial.c_str());
    if (CEGUI::Editbox* editBox = editBoxOf(mEditBox)) {
        // CEGUI lets only the active window capture the input.
        editBox->activate();
        editBox->captureInput();
        // Longer initial text is cut by the edit box; typing beyond the length is refused.
        editBox->setMaxTextLength(maximumLength);
        editBox->setCaretIndex(initial.size());
    }
    mBuffer = buffer;
    mCapacity = maximumLength;
    bindNavigation(owner, InputOwnerMode::Open);
    holdInputUntilOpened();
}

void SteamKeyboardEntryDialog::onAccept(const ButtonEvent*)
{
    if (mBuffer) {
        std::fill(mBuffer, mBuffer + mCapacity + 1, u'\0');
        const char* typed = mEditBox && mEditBox->getText() ? mEditBox->getText() : "";
        std::u16string units(std::strlen(typed) + 1, u'\0');
        const int32_t written = Plinth::utf8ToUtf16(typed, units.data(), units.data() + units.size());
        // Terminator included, negated when the conversion stopped early: what it gave counts.
        const uint32_t length = uint32_t(std::max(written < 0 ? -written : written, 1) - 1);
        const uint32_t kept = std::min(length, mCapacity);
        std::copy(units.begin(), units.begin() + kept, mBuffer);
        mBuffer[kept] = u'\0';
    }
    mTextEntered.raise({getOwningUser(), true});
}

void SteamKeyboardEntryDialog::onCancel(const ButtonEvent*) { mTextEntered.raise({getOwningUser(), false}); }

void SteamKeyboardEntryDialog::onClosed()
{
    mBuffer = nullptr;
    mCapacity = 0;
}

} // namespace Vornak::dov
