// A name part's entry through the game's text-entry dialog on the menus' test entities: an accepted
// name replaces the name, a cancel or an empty text leaves it, and a name too wide for the player
// card is refused with the message saying by how much, after which the entry opens again on it.
// The name font's glyphs are 16 pixels wide on the 1280-pixel display: eight fill a first name's
// 128 pixels.
#include <gtest/gtest.h>

#include <CEGUI/FontManager.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/TestScreens.h"
#include "game/screens/customize/editor/CharacterEditorStringEditablePart.h"
#include "game/screens/customize/editor/NameWidthCheck.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using namespace Testing;
using NamePart = CharacterEditInProgress::CharacterEditorStringEditablePart;

// EnteredString hangs under StringWidthHelper, beside Content and not inside it, so the entered
// text has a window of its own apart from MessageLabel.
const std::string kDialogLayout = layoutFile(win(
    "DefaultWindow", "ConfirmationDialog_Container", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("MenuTests/Panel", "DialogBox", kWhole.c_str(), win("DefaultWindow", "MessageLabel", kWhole.c_str())) +
            prompts("ButtonOkay", "ButtonCancel")) +
        win("DefaultWindow", "StringWidthHelper", kWhole.c_str(), win("DefaultWindow", "EnteredString", kWhole.c_str()))));

// The input box spans the 1280 pixels of the display from y 300 to y 400, with the prompt in its
// upper 50 pixels and the edit box in its lower 50. The two button prompts are siblings of the box
// under Content.
const std::string kTextEntryLayout = layoutFile(win(
    "DefaultWindow", "SteamKBInput", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("DefaultWindow", "InputBox", "{{0,0},{0,300},{0,1280},{0,400}}",
            win("DefaultWindow", "Prompt", "{{0,0},{0,0},{1,0},{0,50}}") +
                win("MenuTests/Editbox", "Editbox", "{{0,0},{0,50},{1,0},{0,100}}",
                    property("Font", "DadizIzero_SmallPlain"))) +
            prompts("ButtonOkay", "ButtonCancel"))));

// The name font on the dialogs' glyph, once per CEGUI start.
void loadNameFont(Gui::Testing::GuiFiles& files)
{
    // Codepoints 0x20 to 0x7E, the printable ASCII range, share one image and one advance, so a
    // text's width is its character count times 16 whatever letters it has. A test name with a
    // character outside that range would have no mapping here.
    std::string mappings;
    for (unsigned codepoint = 0x20; codepoint < 0x7F; ++codepoint)
        mappings += "<Mapping codepoint=\"" + std::to_string(codepoint) + "\" image=\"Glyph\" horzAdvance=\"16\"/>";
    // With the resource group "*" a CEGUI pixmap font loads no imageset of its own and finds its
    // images under the file name as prefix, so DialogFonts/Glyph has to be loaded before this font
    // is created.
    files.publish("NameFont.font", std::string("<?xml version=\"1.0\" ?><Font version=\"3\" name=\"") + kNameWidthFont +
                                       "\" filename=\"DialogFonts\" resourceGroup=\"*\" type=\"Pixmap\" "
                                       "nativeHorzRes=\"1280\" nativeVertRes=\"720\">" + mappings + "</Font>");
    EXPECT_EQ(Gui::guardCegui([] {
                  if (!CEGUI::FontManager::getSingleton().isDefined(kNameWidthFont))
                      CEGUI::FontManager::getSingleton().createFromFile("NameFont.font");
              }),
              Plinth::PE_OK);
}

// Keeps each report in order, so a test can tell no report (an empty list) from exactly one report
// of true.
struct ChangeCount {
    void onChanged(bool changed) { mChanges.push_back(changed); }
    std::vector<bool> mChanges;
};

// One name part with both dialogs it can open, wired to a simulated pad. Members are destroyed in
// reverse order: the connection handle goes before the changes and the part it ties together, and
// the part goes before the list and the screen it was given. Keep that order when adding members.
class NameEntryRig {
public:
    explicit NameEntryRig(AppearanceKind kind = AppearanceKind::FirstName)
    {
        host.attach(&input);
        input.joinPads({0});
        loadNameFont(files);
        // The two dialogs get the input router and the editor does not: the tests open the entry
        // by calling the part's step directly, and the pad then answers whichever dialog is up.
        for (MenuEntity* dialogOwner : {&dialogEntity, &keyboardEntity})
            dialogOwner->input().setRouter(&input.router());
        dialogEntity.start(dialog);
        keyboardEntity.start(keyboard);
        editor.start(screen);
        // The list holds a single option, so index 0 is the one entry the part can edit. The part
        // shares the list through its shared pointer, which is why the tests read the outcome from
        // names and not from the part.
        names->mOptions.push_back({kind, 0, {}, {}});
        names->mOptions[0].mName.set("Hank");
        part = std::make_unique<NamePart>(kind, 0, names, 10, &screen);
        connection = part->getChangeSource().connect(&ChangeCount::onChanged, &changes);
    }

    // Input is read first, then the menus run and the GUI steps last, so a pad change made before
    // the call is taken in before the dialogs play their frame.
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            input.frame();
            playFrames(1, {&dialogEntity, &keyboardEntity, &editor});
            stepGui(kFrame_s);
        }
    }
    // A value of 0 releases the button. The two frames held and ten after it let a dialog close,
    // and a following one open, before the test looks; one press therefore plays twelve frames.
    void press(const char* button)
    {
        input.mDevices.pressPadButton(0, button);
        frames(2);
        input.mDevices.pressPadButton(0, button, 0.0f);
        frames(10);
    }
    // The entry opened by a step, the name typed after what it showed, then accepted or cancelled.
    void enter(const std::u32string& typed, const char* answer = "Button_Cross", bool clearFirst = true)
    {
        part->step(false, input.userOfPad(0));
        frames(10);
        // The box opens already filled with a name. Without the clearing, "Zed" would be added to
        // "Hank" instead of replacing it.
        if (clearFirst)
            editBox()->setText("");
        // Characters go in one at a time through the GUI context, as typing does, so they reach
        // the box only if the dialog has given it the input focus. Setting the text directly would
        // not test that.
        for (const char32_t character : typed)
            CEGUI::System::getSingleton().getDefaultGUIContext().injectChar(character);
        press(answer);
    }
    CEGUI::Window* editBox()
    {
        return keyboardEntity.layout("SteamKBInput")->getWindow(SteamKeyboardEntryDialog::kEditBoxWindow)->getWindow();
    }
    std::string shownText() { return editBox()->getText().c_str(); }
    std::string prompt()
    {
        return keyboardEntity.layout("SteamKBInput")->getWindow(SteamKeyboardEntryDialog::kPromptWindow)->getText();
    }
    std::string message()
    {
        return dialogEntity.layout("ConfirmationDialog")->getWindow(ConfirmationDialog::kMessageWindow)->getText();
    }
    bool keyboardShown() { return keyboardEntity.activateable().isActive(); }
    bool messageShown() { return dialogEntity.activateable().isActive(); }
    std::string name() { return attributeText(names->mOptions[0].mName); }

    Gui::Testing::GuiFiles files;
    MenuTestHost host;
    Input::Testing::InputTestWorld input;
    TestWidgets widgets;
    MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kDialogLayout}}};
    ConfirmationDialog dialog;
    MenuEntity keyboardEntity{"SteamKeyboardEntryDialog", {{"SteamKBInput.layout", kTextEntryLayout}}};
    SteamKeyboardEntryDialog keyboard;
    MenuEntity editor{"CharacterEditor"};
    TestScreen screen;
    CharacterEditInProgress::ChoiceList names = std::make_shared<AppearanceOptionList>();
    std::unique_ptr<NamePart> part;
    ChangeCount changes;
    Event::ConnectionHandle connection;
};

TEST(NameEntry, AnAcceptedNameReplacesTheNameAndACancelOrAnEmptyTextLeavesIt)
{
    const struct {
        const char* name;
        std::u32string typed;
        const char* answer;
        const char* expected;
    } cases[] = {
        {"accepted", U"Zed", "Button_Cross", "Zed"},
        {"eight glyphs fill the tenth of the display exactly", U"Abelardo", "Button_Cross", "Abelardo"},
        {"cancelled", U"Zed", "Button_Circle", "Hank"},
        {"empty", U"", "Button_Cross", "Hank"},
    };
    // A fresh rig for each case puts the name back to "Hank" and empties the recorded changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameEntryRig rig;
        rig.part->step(true, rig.input.userOfPad(0));
        rig.frames(10);
        ASSERT_TRUE(rig.keyboardShown());
        EXPECT_EQ(rig.prompt(), "First Name:");
        EXPECT_EQ(rig.shownText(), "Hank");
        rig.editBox()->setText("");
        for (const char32_t character : c.typed)
            CEGUI::System::getSingleton().getDefaultGUIContext().injectChar(character);
        rig.press(c.answer);
        EXPECT_FALSE(rig.keyboardShown());
        EXPECT_FALSE(rig.messageShown());
        EXPECT_EQ(rig.name(), c.expected);
        // An accepted name also sets the option's mesh name, while a cancel or an empty text
        // leaves it empty. The std::string makes this a comparison of text and not of pointers.
        EXPECT_STREQ(attributeText(rig.names->mOptions[0].mMeshName), c.expected == std::string("Hank") ? "" : "firstName");
        // The part reports once, with true, in all four cases, so a listener can't take the report
        // as proof that the name differs.
        EXPECT_EQ(rig.changes.mChanges, std::vector<bool>{true});
        // Stepping never moves a name's index.
        EXPECT_EQ(rig.part->getIndex(), 0u);
    }
}

TEST(NameEntry, ATooWideNameIsRefusedByHowMuchAndTheEntryOpensAgainOnIt)
{
    // The limit depends on the kind. Nine glyphs are 144 pixels, 12.5% over 128, and the message
    // says 13%; seven are 112 pixels, about 0.57% over 111.36, and it says 1%. Seven glyphs would
    // fit a first name.
    const struct {
        AppearanceKind kind;
        const char* prompt;
        std::u32string typed;
        const char* message;
    } cases[] = {
        // 144 pixels of 128.
        {AppearanceKind::FirstName, "First Name:", U"Bartholom",
         "Uh-oh. The name you have entered is 13% wider than supported, please use a shorter name."},
        // 112 pixels of 111.36.
        {AppearanceKind::LastName, "Last Name:", U"Lindqvi",
         "Uh-oh. The name you have entered is 1% wider than supported, please use a shorter name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        NameEntryRig rig(c.kind);
        rig.enter(c.typed);
        ASSERT_TRUE(rig.messageShown());
        EXPECT_EQ(rig.message(), c.message);
        EXPECT_EQ(rig.name(), "Hank");
        // A refusal is not the end of the entry: nothing is reported yet, and the refused text
        // waits in the part as its pending name.
        EXPECT_TRUE(rig.changes.mChanges.empty());
        EXPECT_TRUE(rig.part->hasPendingName());

        // The notice taken, the entry opens again on the refused name, not the old one.
        rig.press("Button_Cross");
        ASSERT_TRUE(rig.keyboardShown());
        EXPECT_EQ(rig.prompt(), c.prompt);
        // The typed names are plain ASCII, so narrowing each char32_t to char loses nothing.
        EXPECT_EQ(rig.shownText(), std::string(c.typed.begin(), c.typed.end()));
        // A cancel there gives the refused name up: the next entry opens on the name again.
        rig.press("Button_Circle");
        EXPECT_FALSE(rig.part->hasPendingName());
        // The single report comes with the cancel that ends the whole exchange, not with the
        // refusal before it.
        EXPECT_EQ(rig.changes.mChanges, std::vector<bool>{true});
        rig.part->step(true, rig.input.userOfPad(0));
        rig.frames(10);
        EXPECT_EQ(rig.shownText(), "Hank");
    }
}

// Ten characters make 160 pixels against 128, so the name is refused and shown. CEGUI reads an
// opening bracket as the start of a formatting tag, which would swallow "[font=x]" and leave "AB";
// the backslash before it keeps it as text.
TEST(NameEntry, AMarkupBracketInARefusedNameIsShownAsTyped)
{
    NameEntryRig rig;
    rig.enter(U"[font=x]AB");
    ASSERT_TRUE(rig.messageShown());
    EXPECT_EQ(std::string(rig.dialogEntity.layout("ConfirmationDialog")
                              ->getWindow(ConfirmationDialog::kEnteredStringWindow)
                              ->getText()),
              "\\[font=x]AB");
}

} // namespace
} // namespace Vornak::dov
