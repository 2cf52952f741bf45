#pragma once
// The game's text-entry box, on the entity named "SteamKeyboardEntryDialog" (layout
// "SteamKBInput"): a prompt, one edit box the player types into and the accept and cancel prompts.
// The typed text goes into the caller's UTF-16 buffer, cut at the capacity and terminated there,
// and the outcome comes as an OSKResult, as the platform's on-screen keyboard gives it. The edit
// box refuses typing beyond the capacity; its own editing is CEGUI's. Typing backspace, delete or
// space never cancels.
#include <cstdint>

#include "application/OSKResult.h"
#include "base/ImmediateSource.h"
#include "base/SingularConnectionManager.h"
#include "game/menus/dialogs/DialogOverlay.h"
#include "game/menus/framework/ScreenEntityBuilder.h"

namespace Vornak::dov {

class SteamKeyboardEntryDialog : public DialogOverlay {
public:
    PLINTH_REFLECTED_CLASS(SteamKeyboardEntryDialog);

    static constexpr const char* kEntityName = "SteamKeyboardEntryDialog";
    static constexpr const char* kLayoutName = "SteamKBInput";
    static constexpr const char* kPromptWindow = "SteamKBInput/Content/InputBox/Prompt";
    static constexpr const char* kEditBoxWindow = "SteamKBInput/Content/InputBox/Editbox";
    static constexpr const char* kAcceptWindow = "SteamKBInput/Content/LowerBox_Container/ButtonOkay";
    static constexpr const char* kCancelWindow = "SteamKBInput/Content/LowerBox_Container/ButtonCancel";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#SteamKBInputLayouts",
        .mStories = "harvo/media/gui/animations/ConfirmationDialogAnimations.ags#SteamKBInputOverlay_anim_stories",
        .mInput = true,
    };

    void initialise() override;
    void release() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    void onAccept(const ButtonEvent* event) override;
    void onCancel(const ButtonEvent* event) override;
    void onClosed() override;
    Gui::Layout* getDialogLayout() override;

    // Opens for the owner with the prompt and the initial text (UTF-16, null for none); `buffer`
    // holds at least maximumLength + 1 units and must live until `handler` on `caller` hears the
    // outcome, once. An accept writes the text there; a cancel leaves it.
    template <class Caller>
    void show(void (Caller::*handler)(Application::OSKResult), Caller* caller, Input::InputOwner* owner,
              const Plinth::PEntity* callerEntity, const char16_t* prompt, const char16_t* initialText,
              char16_t* buffer, uint32_t maximumLength)
    {
        present(owner, callerEntity, prompt, initialText, buffer, maximumLength);
        mResultConnections.add(mTextEntered.connect(handler, caller));
    }

private:
    void present(Input::InputOwner* owner, const Plinth::PEntity* callerEntity, const char16_t* prompt,
                 const char16_t* initialText, char16_t* buffer, uint32_t maximumLength);
    // The base's outcome has no listener: the caller hears the OSKResult alone.
    void ignoreOutcome(Input::InputOwner*) {}

    Event::SingularConnectionManager mResultConnections;
    Event::ImmediateSource<Application::OSKResult> mTextEntered;
    Gui::Window* mPromptWindow = nullptr;
    Gui::Window* mEditBox = nullptr;
    char16_t* mBuffer = nullptr;
    uint32_t mCapacity = 0;
};

} // namespace Vornak::dov
