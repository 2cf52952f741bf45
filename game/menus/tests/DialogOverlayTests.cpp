// The dialogs that answer with a user: the outcome at the press (the pressing user, the owner when
// the press names nobody, null for a cancel), the owner's leaving, the caller's input held until
// the dialog has closed; and the text entry over its edit box, cut at the capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "application/OSKResult.h"
#include "game/gui/Window.h"
#include "game/menus/dialogs/DialogOverlay.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/testsupport/DialogTestSupport.h"

namespace Vornak::dov {
namespace {

using Testing::kAcceptX;
using Testing::kCancelX;
using Testing::kPromptY;
using Testing::kWhole;
using Testing::MenuEntity;
using Testing::playFrames;
using Testing::win;

// A dialog of the base alone, which records its hooks.
class TestDialog final : public DialogOverlay {
public:
    // The base is initialised before setUp names the stories and prompts. Mind the argument order:
    // cancel comes before accept in both the stories and the window paths.
    void initialise() override
    {
        DialogOverlay::initialise();
        setUp("Test_Open", "Test_Cancel", "Test_Ok", "Dialog/LowerBox_Container/Cancel",
              "Dialog/LowerBox_Container/Okay", false);
    }
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}
    void onAccept(const ButtonEvent*) override { hooks.push_back("accept"); }
    // The event is null when the cancel did not come from a button, as when the owner leaves. The
    // two texts let the tests tell these cases apart.
    void onCancel(const ButtonEvent* event) override { hooks.push_back(event ? "cancel" : "cancel without event"); }
    void onClosed() override { hooks.push_back("closed"); }
    Gui::Layout* getDialogLayout() override { return layoutOf(*this, "Dialog"); }

    template <class Caller>
    void show(void (Caller::*handler)(Input::InputOwner*), Caller* caller, Input::InputOwner* owner,
              const Plinth::PEntity* callerEntity)
    {
        // show returns long before there is an answer, so the connection is kept in a member for
        // as long as the dialog may still report to the caller.
        mOutcome = open(handler, caller, owner, callerEntity);
        // Comes after open, and keeps presses made during the open story from answering.
        holdInputUntilOpened();
    }

    std::vector<std::string> hooks;

private:
    Event::ConnectionHandle mOutcome;
};

struct Outcomes {
    // Null is recorded too, since it stands for a cancel; an empty list means that there has been
    // no outcome at all.
    void onOutcome(Input::InputOwner* user) { users.push_back(user); }
    std::vector<const Input::InputOwner*> users;
};

// The prompts have to end up at the paths that setUp is given, Dialog/LowerBox_Container/Okay and
// Dialog/LowerBox_Container/Cancel.
const std::string kDialogLayout =
    Testing::layoutFile(win("DefaultWindow", "Dialog", kWhole.c_str(), Testing::prompts("Okay", "Cancel")));

struct DialogRig {
    DialogRig()
    {
        // Each story lasts 30 frames, which leaves room to act during the opening and the closing;
        // 40 frames carry the dialog past either.
        for (const char* story : {"Test_Open", "Test_Ok", "Test_Cancel"})
            dialogEntity.addTimedStory(story, "Dialog", 0.5f);
        dialogEntity.input().setRouter(&world.input.router());
        dialogEntity.start(dialog);
    }
    void openFor(Input::InputOwner* owner) { dialog.show(&Outcomes::onOutcome, &outcomes, owner, &caller.entity.entity()); }
    void frames(int count) { playFrames(count, {&dialogEntity}); }

    Testing::DialogWorld world;
    MenuEntity dialogEntity{"TestDialog", {{"Dialog.layout", kDialogLayout}}};
    TestDialog dialog;
    Testing::CallerEntity caller;
    Outcomes outcomes;
};

// The outcome is raised at the press, while the closing story has yet to play, and the caller's
// input comes back only after that story. A handler called with the outcome must therefore not
// expect the dialog to be closed already.
TEST(DialogOverlay, TheOutcomeIsThePressingUserAtThePressAndTheCallerWaitsForTheClose)
{
    const struct {
        const char* name;
        int32_t ownerPad;
        const char* button;
        uint32_t pad;
        float clickX;
        // The pad whose user the outcome is; -1 for null.
        int32_t outcomePad;
        const char* hook;
    } cases[] = {
        {"owner's A", 1, "Button_Cross", 1, 0.0f, 1, "accept"},
        // A click speaks for pad 0's user, whoever owns the dialog.
        {"click accept", 1, nullptr, 0, kAcceptX, 0, "accept"},
        {"owner's B", 2, "Button_Circle", 2, 0.0f, -1, "cancel"},
        {"click cancel", 2, nullptr, 0, kCancelX, -1, "cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        rig.openFor(rig.world.user(c.ownerPad));
        EXPECT_EQ(rig.dialog.getPhase(), DialogOverlay::Phase::Opening);
        // The owner presses Accept during the opening, and the list is still empty 40 frames
        // later: the press is dropped, not kept for when the dialog is open.
        rig.world.press("Button_Cross", uint32_t(c.ownerPad));
        rig.frames(40);
        EXPECT_EQ(rig.dialog.getPhase(), DialogOverlay::Phase::Open);
        EXPECT_TRUE(rig.outcomes.users.empty());
        // The prompts answer the owner's pad alone.
        rig.world.press("Button_Cross", 0);
        // No case is owned by pad 0, so the press before this comes from a stranger.
        EXPECT_TRUE(rig.outcomes.users.empty());
        if (c.button)
            rig.world.press(c.button, c.pad);
        else
            Testing::clickAt(c.clickX, kPromptY);
        const Input::InputOwner* expected = c.outcomePad < 0 ? nullptr : rig.world.user(c.outcomePad);
        // No frame has been played since the press or click, so the outcome must have been raised
        // within it.
        EXPECT_EQ(rig.outcomes.users, std::vector<const Input::InputOwner*>{expected});
        EXPECT_EQ(rig.dialog.hooks, std::vector<std::string>{c.hook});
        EXPECT_FALSE(rig.caller.hearsInput());
        // Nothing more answers while it closes.
        rig.world.press("Button_Cross", uint32_t(c.ownerPad));
        // Tries a second answer in every case, even after a cancel, where it would add a user
        // behind the null.
        Testing::clickAt(kAcceptX, kPromptY);
        rig.frames(40);
        EXPECT_EQ(rig.outcomes.users.size(), 1u);
        EXPECT_EQ(rig.dialog.hooks, (std::vector<std::string>{c.hook, "closed"}));
        EXPECT_TRUE(rig.caller.hearsInput());
        EXPECT_FALSE(rig.dialogEntity.activateable().isActive());
        // The dialog lets go of its owner once closed, so getOwningUser gives a user only while a
        // question is in progress.
        EXPECT_EQ(rig.dialog.getOwningUser(), nullptr);
    }
}

TEST(DialogOverlay, AClickWithNobodyActiveAcceptsForTheOwner)
{
    DialogRig rig;
    Input::InputOwner* owner = rig.world.user(1);
    rig.openFor(owner);
    rig.frames(40);
    // The host's own users: nobody.
    rig.world.host.attach(nullptr);
    // Normally a click speaks for pad 0's user. With no user to name, the outcome falls back to
    // the owner, because a null would read as a cancel.
    Testing::clickAt(kAcceptX, kPromptY);
    EXPECT_EQ(rig.outcomes.users, std::vector<const Input::InputOwner*>{owner});
}

TEST(DialogOverlay, TheOwnersLeavingCancelsWithoutAnEventAndAnotherUsersLeavingDoesNot)
{
    // Five frames fall inside the open story and forty after it: the owner's leaving is heard
    // during the opening too, when button presses are not.
    for (const int framesBefore : {5, 40}) {
        SCOPED_TRACE(framesBefore);
        DialogRig rig;
        rig.openFor(rig.world.user(1));
        rig.frames(framesBefore);
        rig.world.unplug(2);
        EXPECT_TRUE(rig.dialog.hooks.empty());
        rig.world.unplug(1);
        // Raised at once by the unplugging; only the "closed" hook needs the frames that follow.
        EXPECT_EQ(rig.outcomes.users, std::vector<const Input::InputOwner*>{nullptr});
        rig.frames(40);
        EXPECT_EQ(rig.dialog.hooks, (std::vector<std::string>{"cancel without event", "closed"}));
    }
}

// Set up by hand, because DialogRig registers the very stories that have to be missing here. A
// missing story is passed over, so the phase changes and the hooks still come in order.
TEST(DialogOverlay, AMissingStoryIsReportedAndTheDialogStillOpensAndCloses)
{
    Testing::DialogWorld world;
    MenuEntity entity{"TestDialog", {{"Dialog.layout", kDialogLayout}}};
    entity.input().setRouter(&world.input.router());
    TestDialog dialog;
    entity.start(dialog);
    Outcomes outcomes;
    Gui::Testing::ErrorSink errors;
    dialog.show(&Outcomes::onOutcome, &outcomes, world.user(1), nullptr);
    // A timer made now starts with the next step.
    playFrames(2, {&entity});
    // Two frames are far fewer than the 30 of a timed story, so the dialog did not wait for one.
    EXPECT_EQ(dialog.getPhase(), DialogOverlay::Phase::Open);
    world.press("Button_Cross", 1);
    playFrames(2, {&entity});
    EXPECT_EQ(dialog.hooks, (std::vector<std::string>{"accept", "closed"}));
    EXPECT_EQ(errors.count("Unable to find animation story 'Test_Open'\n"), 1u);
    // Only the stories that were needed are looked for: Test_Open when it is shown and Test_Ok at
    // the accept.
    EXPECT_EQ(errors.count("Unable to find animation story 'Test_Ok'\n"), 1u);
}

// The text entry.

const std::string kTextEntryLayout = Testing::layoutFile(win(
    "DefaultWindow", "SteamKBInput", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("DefaultWindow", "InputBox", "{{0,0},{0,300},{0,1280},{0,400}}",
            win("DefaultWindow", "Prompt", "{{0,0},{0,0},{1,0},{0,50}}") +
                win("MenuTests/Editbox", "Editbox", "{{0,0},{0,50},{1,0},{0,100}}",
                    Testing::property("Font", "DadizIzero_SmallPlain"))) +
            Testing::prompts("ButtonOkay", "ButtonCancel"))));

struct Namer {
    void onTextEntered(Application::OSKResult result) { results.push_back(result); }
    std::vector<Application::OSKResult> results;
};

struct TextEntryRig {
    TextEntryRig()
    {
        for (const char* story : {"SteamKBInput_Open", "SteamKBInput_Ok", "SteamKBInput_Cancel"})
            dialogEntity.addTimedStory(story, "SteamKBInput/Content", 0.5f);
        dialogEntity.input().setRouter(&world.input.router());
        dialogEntity.start(dialog);
    }
    void show(const char16_t* initial, uint32_t capacity)
    {
        // The capacity leaves out the terminator, so the buffer has one unit more. The '#' filling
        // makes any write visible, and also any unit that should have been written and was not.
        buffer = std::u16string(capacity + 1, u'#');
        // The dialog gets a bare pointer into the string and writes through it at the accept, so
        // the buffer must not be resized or replaced while the dialog is open.
        dialog.show(&Namer::onTextEntered, &namer, world.user(1), &caller.entity.entity(), u"Name it:", initial,
                    buffer.data(), capacity);
    }
    // As the keyboard's characters reach the window that holds the input.
    static void type(const std::u32string& text)
    {
        for (const char32_t character : text)
            CEGUI::System::getSingleton().getDefaultGUIContext().injectChar(character);
    }
    std::string editText()
    {
        return dialogEntity.layout("SteamKBInput")->getWindow(SteamKeyboardEntryDialog::kEditBoxWindow)->getText();
    }
    void frames(int count) { playFrames(count, {&dialogEntity}); }

    Testing::DialogWorld world;
    MenuEntity dialogEntity{"SteamKeyboardEntryDialog", {{"SteamKBInput.layout", kTextEntryLayout}}};
    SteamKeyboardEntryDialog dialog;
    Testing::CallerEntity caller;
    Namer namer;
    std::u16string buffer;
};

// The capacity is counted in UTF-16 units, not characters. In the last case 'a' takes one unit and
// U+1F3B2 two, D83C and DFB2. With room for two units the cut falls inside the pair and leaves
// D83C alone at the end, so a reader of the buffer must cope with half a pair.
TEST(SteamKeyboardEntryDialog, AnAcceptWritesTheTypedTextCutAtTheCapacityAndTerminatedThere)
{
    const struct {
        const char* name;
        const char16_t* initial;
        std::u32string typed;
        uint32_t capacity;
        std::u16string expected;
    } cases[] = {
        {"typed on", u"Bob", U"by", 16, u"Bobby"},
        {"empty", u"", U"", 16, u""},
        // Typing beyond the capacity is refused by the edit box.
        {"typed over", u"", U"ABCDEFGHIJKLMNOPQRST", 16, u"ABCDEFGHIJKLMNOP"},
        {"long initial text", u"ABCDEFGHIJKLMNOPQRST", U"", 16, u"ABCDEFGHIJKLMNOP"},
        // Two characters fit, but the second takes two units: the text stops at the capacity.
        {"outside the basic plane", u"", U"a\U0001F3B2", 2, std::u16string(u"a") + char16_t(0xD83C)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextEntryRig rig;
        rig.show(c.initial, c.capacity);
        EXPECT_EQ(std::string(rig.dialogEntity.layout("SteamKBInput")
                                  ->getWindow(SteamKeyboardEntryDialog::kPromptWindow)
                                  ->getText()),
                  "Name it:");
        EXPECT_FALSE(rig.caller.hearsInput());
        // The open story is finished before anything is typed or pressed, since the Accept button
        // has no effect until then.
        rig.frames(40);
        TextEntryRig::type(c.typed);
        rig.world.press("Button_Cross", 1);
        std::u16string expected = c.expected;
        // Every unit behind the text must be zero, not just the first. For "Bobby" and a capacity
        // of 16 that is five letters and twelve zeros, with no '#' left over.
        expected.resize(c.capacity + 1, u'\0');
        // Compared right after the press: the text is in the buffer when the result is reported,
        // while the dialog is still closing.
        EXPECT_EQ(rig.buffer, expected);
        ASSERT_EQ(rig.namer.results.size(), 1u);
        EXPECT_EQ(rig.namer.results[0].mUser, rig.world.user(1));
        EXPECT_TRUE(rig.namer.results[0].mAccepted);
        rig.frames(40);
        EXPECT_TRUE(rig.caller.hearsInput());
        // The end of the closing story gives the caller its input back but must not report the
        // result a second time.
        EXPECT_EQ(rig.namer.results.size(), 1u);
    }
}

TEST(SteamKeyboardEntryDialog, ACancelOrTheOwnersLeavingLeavesTheBufferAsItWas)
{
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave);
        TextEntryRig rig;
        rig.show(u"Bob", 8);
        // Taken while pad 1 is still plugged in, because one of the two cases unplugs it before
        // the comparison.
        Input::InputOwner* owner = rig.world.user(1);
        rig.frames(40);
        TextEntryRig::type(U"by");
        // The typed letters are in the edit box, so the untouched buffer below shows that the text
        // is copied only at an accept.
        EXPECT_EQ(rig.editText(), "Bobby");
        if (leave)
            rig.world.unplug(1);
        else
            rig.world.press("Button_Circle", 1);
        EXPECT_EQ(rig.buffer, u"#########");
        ASSERT_EQ(rig.namer.results.size(), 1u);
        // The user is named even on a cancel or when the owner leaves, so callers have to look at
        // mAccepted and cannot take a null user as the sign.
        EXPECT_EQ(rig.namer.results[0].mUser, owner);
        EXPECT_FALSE(rig.namer.results[0].mAccepted);
    }
}

TEST(SteamKeyboardEntryDialog, TypingKeysHeldKeepTheCancelPromptFromAnswering)
{
    TextEntryRig rig;
    rig.show(u"", 8);
    rig.frames(40);
    // One key is held at a time, so each is enough by itself to keep the prompt quiet. The dialog
    // stays open throughout, which lets one rig serve the whole loop.
    for (const int32_t key : ButtonControl::kTypingKeys) {
        rig.world.host.mHeldKeys = {key};
        rig.world.press("Button_Circle", 1);
        EXPECT_TRUE(rig.namer.results.empty()) << key;
    }
    rig.world.host.mHeldKeys.clear();
    // The same press answers once no key is held. Without this, the loop would also pass if the
    // prompt never worked.
    rig.world.press("Button_Circle", 1);
    EXPECT_EQ(rig.namer.results.size(), 1u);
}

TEST(SteamKeyboardEntryDialog, AMissingDialogIsReported)
{
    Testing::DialogWorld world;
    Gui::Testing::ErrorSink errors;
    Namer namer;
    char16_t buffer[9] = {};
    // The array has nine units for a capacity of 8, the extra one for the terminator.
    EXPECT_EQ(showNamedDialog<SteamKeyboardEntryDialog>(&Namer::onTextEntered, &namer, world.user(0), nullptr,
                                                        u"Name it:", u"", buffer, 8u),
              Plinth::PE_NOT_FOUND);
    // Compares the full list of error lines, so a second report of any other kind would fail as
    // well.
    EXPECT_EQ(errors.errorLines(), std::vector<std::string>{"Unable to find screen SteamKeyboardEntryDialog\n"});
}

} // namespace
} // namespace Vornak::dov
