// The menus' GUI media from the build, loaded into the GUI over the engine renderer: every layout of
// the shared overlays loads with each window its menu looks up (the parts of the widget looks
// included) and the properties the menus write, the menus' fonts draw their glyphs, the imagesets
// hold the images the menus name, the dialogs' stories play animations CEGUI defines on windows of
// their layouts, and the UI shader effects are registered with the parameters the menus bind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiMediaFixture.h"

namespace Vornak::Gui::Testing {
namespace {

// Resolves GUI assets by published name and checks them against tables and lists written into the
// tests. A full name goes through publishedAs and layoutOf to a Layout, which a test loads,
// queries by window path and unloads. The layouts belong to their published sets and several tests
// use the same one, so each test unloads what it loaded, and window pointers hold only between
// load and unload. Six of the eight tests end by expecting ceguiErrors() to be empty, so an error
// collected there fails a test whose lookups all worked.
template <class T>
T* publishedAs(const std::string& name)
{
    // An unknown name and an asset of another type both come back as null, so callers need one
    // check for the two cases.
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name.c_str());
    // The type test has to come before the casts, because static_cast checks nothing at run time.
    // The pointer is taken as a PBase first and then cast down to T, so the compiler applies the
    // offset between the two if there is one.
    return reference && reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<T>())
               ? static_cast<T*>(static_cast<Plinth::PBase*>(reference->getAsset().m_object))
               : nullptr;
}

// The layout of the file in the published layout set, as a GUI component finds it.
Layout* layoutOf(const std::string& set, const std::string& file)
{
    // The set is given by its full name, the file's path and "#" included, such as kShared +
    // "SteamKBInputLayouts".
    const auto* layouts = publishedAs<LayoutCollection>(set);
    // Not a fatal assertion: GoogleTest's ASSERT macros return nothing and so need a void
    // function. The test goes on, and the loop's condition keeps a null set from being read.
    EXPECT_NE(layouts, nullptr) << set;
    // Empty slots in the set are skipped, and the first layout whose name matches the file exactly
    // is the one returned.
    for (uint32_t i = 0; layouts && i < layouts->mLayouts.getCount(); ++i)
        if (layouts->mLayouts[i] && file == layouts->mLayouts[i]->mLayoutName.getText())
            return layouts->mLayouts[i];
    // Reached for a missing set as well, which then reports two failures. The null returned is for
    // the caller to assert on before it loads anything.
    ADD_FAILURE() << set << " holds no " << file;
    return nullptr;
}

// Both prefixes end in "#", so a set's bare name can be appended directly to give the full
// published name.
const std::string kShared = "harvo/media/gui/SharedUIScreens.ags#";
const std::string kFrontEnd = "harvo/media/gui/front_end_ui.ags#";

// One row per layout file, not per set: two files of the same set take two rows. The entries of
// the first list need only exist, while prompts and ego controls are also checked for properties
// and "__auto_" parts. Paths start at the layout's root window, and an empty list simply skips its
// checks.
struct Overlay {
    std::string set;
    const char* file;
    std::vector<std::string> windows;
    // Prompt buttons, with their glyph parts.
    std::vector<std::string> prompts;
    // Player labels of ego controls, with their arrows and discipline sub-labels.
    std::vector<std::string> egoControls;
};

// The join and the ego adjustment dialogs have the same structure below different roots, so one
// builder serves both: "EgoAdjust" gives "EgoAdjust/Content/DialogBox/EgoControl", among others. A
// window added here is required of both layouts.
std::vector<std::string> egoDialogWindows(const std::string& root)
{
    return {root + "/Content/DialogBox/EgoControl", root + "/Content/WarningBox", root + "/Content/WarningBox/WarningLabel"};
}
// The matching buttons of the same two dialogs; they go in the prompts list, so each must also
// have a glyph part.
std::vector<std::string> egoDialogPrompts(const std::string& root)
{
    const std::string box = root + "/Content/LowerBox_Container/";
    return {box + "ButtonCancel", box + "ButtonOkay", box + "ButtonEgoMode"};
}

// The table is a local static, built on the first call, so the reference returned stays good for
// the whole run. The three path prefixes are made again on later calls but are read only while the
// table is built.
const std::vector<Overlay>& overlays()
{
    const std::string dialog = "ConfirmationDialog_Container/";
    const std::string save = "SaveInProgress/";
    const std::string lost = "ControllerDisconnected/Darkening/Frame/";
    static const std::vector<Overlay> kOverlays = {
        {kShared + "ConfirmationDialogLayouts",
         "ConfirmationDialog.layout",
         {dialog + "Content/DialogBox", dialog + "Content/DialogBox/MessageLabel", dialog + "StringWidthHelper",
          dialog + "StringWidthHelper/EnteredString", dialog + "Content/DialogBox/TimeoutLabel"},
         {dialog + "Content/LowerBox_Container/ButtonOkay", dialog + "Content/LowerBox_Container/ButtonCancel"},
         {}},
        {kShared + "SavingGameOverlayLayouts",
         "SavingInProgress.layout",
         {save + "ProgressContent", save + "ProgressContent/ProgressMessage", save + "ProgressContent/ChasingArrows",
          save + "ErrorContent/FencedBox/Username", save + "ErrorContent", save + "ErrorContent/FencedBox/ErrorMessage"},
         {save + "ErrorContent/LowerBox_Container/ButtonRetry", save + "ErrorContent/LowerBox_Container/ButtonPlayWithoutMe",
          save + "ErrorContent/LowerBox_Container/ButtonContinueWithoutSaving",
          save + "ErrorContent/LowerBox_Container/ButtonRecreate"},
         {}},
        {kShared + "ControllerDisconnectedLayouts",
         "ControllerDisconnected.layout",
         {lost + "Title", lost + "GradientRectangle/Prompt", lost + "EgoControl1/Name", lost + "EgoControl2/Name",
          lost + "EgoControl3/Name", lost + "EgoControl4/Name"},
         {lost + "SignInButton", lost + "MainMenuButton"},
         {lost + "EgoControl1", lost + "EgoControl2", lost + "EgoControl3", lost + "EgoControl4"}},
        {kShared + "ControllerDisconnectedLayouts", "NoUsersPresent.layout", {}, {"NoUsersPresent/Darkening/Frame/PlayButton"}, {}},
        {kShared + "LoadingTransitionLayouts", "LoadingTransition.layout", {"LoadingTransition"}, {}, {}},
        {kShared + "BlackScreenTransitionLayouts", "BlackTransition.layout", {"BlackTransition"}, {}, {}},
        {kShared + "SteamKBInputLayouts",
         "SteamKBInput.layout",
         {"SteamKBInput/Content/InputBox/Prompt", "SteamKBInput/Content/InputBox/Editbox"},
         {"SteamKBInput/Content/LowerBox_Container/ButtonCancel", "SteamKBInput/Content/LowerBox_Container/ButtonOkay"},
         {}},
        {kShared + "JoinCoopGameLayouts", "JoinCoopGameOverlay.layout", egoDialogWindows("JoinCoopGame"),
         egoDialogPrompts("JoinCoopGame"), {"JoinCoopGame/Content/DialogBox/EgoControl"}},
        {kFrontEnd + "SeasonEgoAdjustLayouts", "SeasonEgoAdjust.layout", egoDialogWindows("EgoAdjust"),
         egoDialogPrompts("EgoAdjust"), {"EgoAdjust/Content/DialogBox/EgoControl"}},
        {kFrontEnd + "BackgroundCycleLayouts",
         "BackgroundCycle.layout",
         {"Backgrounds", "Backgrounds/BG0", "Backgrounds/BG1", "Backgrounds/BG2", "Backgrounds/BG3"},
         {},
         {}},
        {kFrontEnd + "BackgroundCycleLayouts",
         "FenceBackground.layout",
         {"Root", "Root/Background/ChainLinkBG1", "Root/Background/ChainLinkBG2"},
         {},
         {}},
    };
    return kOverlays;
}

// Runs the same checks over each row of the table. A window that only has to exist is checked with
// EXPECT, so one run names all those missing; one that is used afterwards is checked with ASSERT,
// because the next lines call it.
TEST_F(GuiMediaTest, EveryOverlayLoadsWithTheWindowsAndPropertiesItsMenuUses)
{
    // These are asked for on the prompt button itself, not on its image part.
    const char* const kPromptProperties[] = {"BGColor", "ButtonImage", "IconAspectRatio", "ButtonLabel"};
    const char* const kLabelProperties[] = {"EgoValue", "DifficultyDescription", "BackgroundColours", "PlayerLabel",
                                            "PlayerLabelFont", "CentreText", "DifficultyOffset", "DifficultyTopEdge",
                                            "DifficultyDescriptionColor", "EgoArrowsHorizontalAlignment"};
    // Parts are named by a suffix joined to the owner's path with no slash, as in
    // "JoinCoopGame/Content/DialogBox/EgoControl__auto_battingEgo".
    const char* const kDisciplines[] = {"__auto_battingEgo", "__auto_baserunningEgo", "__auto_pitchingEgo",
                                        "__auto_fieldingEgo"};
    for (const Overlay& overlay : overlays()) {
        // Adds the layout's file name to each failure below; without it, two layouts with similar
        // paths would be hard to tell apart in the output.
        SCOPED_TRACE(overlay.file);
        Layout* screen = layoutOf(overlay.set, overlay.file);
        ASSERT_NE(screen, nullptr);
        // The windows exist only once the layout is loaded, so this precedes the lookups and must
        // succeed.
        ASSERT_EQ(screen->load(), Plinth::PE_OK);
        for (const std::string& name : overlay.windows)
            EXPECT_NE(screen->findWindow(name.c_str()), nullptr) << name;
        for (const std::string& name : overlay.prompts) {
            Window* prompt = screen->findWindow(name.c_str());
            ASSERT_NE(prompt, nullptr) << name;
            for (const char* property : kPromptProperties)
                EXPECT_TRUE(prompt->hasProperty(property)) << name << " " << property;
            EXPECT_NE(screen->getWindowFormatted("%s__auto_buttonimage", name.c_str()), nullptr) << name;
        }
        for (const std::string& name : overlay.egoControls) {
            Window* control = screen->findWindow(name.c_str());
            ASSERT_NE(control, nullptr) << name;
            for (const char* property : kLabelProperties)
                EXPECT_TRUE(control->hasProperty(property)) << name << " " << property;
            // Suffixes chain: each discipline label has arrows of its own, as in
            // "EgoControl1__auto_battingEgo__auto_uparrow". With two arrows and four disciplines
            // that makes two arrows on the control and eight on its labels. Each label is itself
            // looked up once per arrow, which is harmless.
            for (const char* arrow : {"__auto_uparrow", "__auto_downarrow"}) {
                EXPECT_NE(screen->getWindowFormatted("%s%s", name.c_str(), arrow), nullptr) << name << arrow;
                for (const char* discipline : kDisciplines) {
                    Window* part = screen->getWindowFormatted("%s%s", name.c_str(), discipline);
                    ASSERT_NE(part, nullptr) << name << discipline;
                    EXPECT_TRUE(part->hasProperty("ImageScale"));
                    EXPECT_NE(screen->getWindowFormatted("%s%s%s", name.c_str(), discipline, arrow), nullptr)
                        << name << discipline << arrow;
                }
            }
        }
        // Checked inside the loop while the trace is in force, so the failure names the layout
        // being tested.
        EXPECT_EQ(ceguiErrors(), "");
        screen->unload();
    }
}

// The widget types are read from CEGUI's own Falagard mappings rather than from a list here, so a
// type added to the scheme is covered without a change to this test.
TEST_F(GuiMediaTest, EveryWidgetOfTheSchemeIsMadeAndDrawnWithItsParts)
{
    Layout& screen = layout("GuiTests");
    ASSERT_EQ(screen.load(), Plinth::PE_OK);
    // The new windows become children of this root, so it has to be attached for the context's
    // update and render to reach them.
    GuiTestEnvironment::sContext.attachLayout(*screen.getRootWindow());
    std::vector<CEGUI::Window*> made;
    for (auto mapping = CEGUI::WindowFactoryManager::getSingleton().getFalagardMappingIterator(); !mapping.isAtEnd();
         ++mapping) {
        const CEGUI::String type = mapping.getCurrentKey();
        // Compares the first six characters only: types whose names start with another prefix are
        // passed over.
        if (type.compare(0, 6, "Harvo/") != 0)
            continue;
        // Declared outside the guarded call, so that if a later step fails after the window was
        // created, the pointer is still set and the window is still destroyed below.
        CEGUI::Window* window = nullptr;
        // The name's number is the count of windows made so far: "Widget0", "Widget1" and so on. A
        // type that cannot be created leaves the count as it was, and the next type takes that
        // number without a clash. Siblings in CEGUI must have different names.
        EXPECT_EQ(guardCegui([&] {
                      window = CEGUI::WindowManager::getSingleton().createWindow(type, "Widget" +
                                                                                           CEGUI::PropertyHelper<uint32_t>::toString(uint32_t(made.size())));
                      // All four edges are fractions of the parent with no pixel offset: from 0.1
                      // to 0.5 across and from 0.1 to 0.4 down.
                      window->setArea(CEGUI::URect({0.1f, 0.0f}, {0.1f, 0.0f}, {0.5f, 0.0f}, {0.4f, 0.0f}));
                      window->setText("12");
                      screen.getRootWindow()->addChild(window);
                  }),
                  Plinth::PE_OK)
            << type;
        if (window)
            made.push_back(window);
        // The cast of a null window is null too, so a type that failed above needs no test of its
        // own. The column widths, 0.6 and 0.4, add up to the list's full width.
        if (auto* list = dynamic_cast<CEGUI::MultiColumnList*>(window)) {
            list->addColumn("[colour='FFffca37'][font='DadizIzero_Tiny_Tight']Team", 0, {0.6f, 0.0f});
            list->addColumn("W", 1, {0.4f, 0.0f});
            // addRow returns the new row's index, which setItem takes last; the item goes to the
            // column with ID 0 and column 1 stays empty. The list owns the items and deletes them
            // with itself, which is CEGUI's default for list box items.
            for (uint32_t row = 0; row < 30; ++row)
                list->setItem(new CEGUI::ListboxTextItem("Owls"), 0, list->addRow());
        }
    }
    // Keeps the test from passing when the loop matched few types or none.
    EXPECT_GE(made.size(), 25u);
    GuiTestEnvironment::sContext.update(0.1f);
    GuiTestEnvironment::sContext.render(GuiTestEnvironment::sEngineRenderer);
    // Destroyed before the layout is unloaded: CEGUI by default destroys children with their
    // parent, which would leave the pointers in this vector dangling.
    for (CEGUI::Window* window : made)
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
    EXPECT_EQ(ceguiErrors(), "");
    screen.unload();
}

TEST_F(GuiMediaTest, TheDialogsWindowsTakeWhatTheirMenusWriteIntoThem)
{
    Layout* dialog = layoutOf(kShared + "ConfirmationDialogLayouts", "ConfirmationDialog.layout");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->load(), Plinth::PE_OK);
    Window* box = dialog->findWindow("ConfirmationDialog_Container/Content/DialogBox");
    Window* message = dialog->findWindow("ConfirmationDialog_Container/Content/DialogBox/MessageLabel");
    ASSERT_TRUE(box && message);
    EXPECT_TRUE(box->hasProperty("BackgroundColours"));
    // One colour per corner, alpha first: BB is an alpha of 187 out of 255.
    box->setProperty("BackgroundColours", "tl:BBcd0000 tr:BBcd0000 bl:BB780401 br:BB780401");
    Plinth::PString text;
    text.set("Are you sure you wish to exit to Windows?");
    // The extent is measured in the window's current font, so the font is set before each
    // measurement. Were the second font not taken up, the two widths would be equal and the strict
    // comparison would fail.
    message->setProperty("Font", "DadizIzero_SmallPlain");
    const float small = message->getTextExtent(text);
    message->setProperty("Font", "DadizIzero_TinyPlain");
    EXPECT_GT(small, message->getTextExtent(text));
    dialog->unload();

    // The text entry's box is CEGUI's edit box.
    Layout* entry = layoutOf(kShared + "SteamKBInputLayouts", "SteamKBInput.layout");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->load(), Plinth::PE_OK);
    Window* editbox = entry->findWindow("SteamKBInput/Content/InputBox/Editbox");
    ASSERT_NE(editbox, nullptr);
    auto* edit = dynamic_cast<CEGUI::Editbox*>(editbox->getWindow());
    ASSERT_NE(edit, nullptr);
    edit->setMaxTextLength(16);
    edit->setText("Owls");
    // CEGUI limits the caret to the text's length, so the text has to be set first. Index 4 is the
    // place after the last letter of "Owls".
    edit->setCaretIndex(4);
    EXPECT_EQ(edit->getCaretIndex(), 4u);
    entry->unload();

    // The background cycle's images are the children of "Backgrounds".
    Layout* backgrounds = layoutOf(kFrontEnd + "BackgroundCycleLayouts", "BackgroundCycle.layout");
    ASSERT_NE(backgrounds, nullptr);
    ASSERT_EQ(backgrounds->load(), Plinth::PE_OK);
    // Only direct children count, here BG0 to BG3; a further child in the layout would fail this.
    EXPECT_EQ(backgrounds->findWindow("Backgrounds")->getWindow()->getChildCount(), 4u);
    backgrounds->unload();
    EXPECT_EQ(ceguiErrors(), "");
}

// The HUD's panels and read-outs: each window their members look up, the player card's and the
// meters' properties, the role icons' images and the animations they start by name.
TEST_F(GuiMediaTest, TheHudPanelsWindowsTakeWhatTheirMembersWriteIntoThem)
{
    Layout* hud = layoutOf("harvo/media/gui/InGameUI.ags#HudOverlayLayouts", "InGameHUD.layout");
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->load(), Plinth::PE_OK);
    const std::string pitcher = "InGameHUD/Pitcher/";
    const std::string batter = "InGameHUD/Batter/";
    const std::string help = "InGameHUD/PitchingHelp/";
    const std::string meter = "InGameHUD/ThrowMeterContainer/";
    // The elements of a braced list in a range loop must share one type, hence the explicit
    // std::string around the plain literals.
    for (const std::string& name :
         {pitcher + "NameBG/Name", pitcher + "NameBG/role", pitcher + "PitcherImage/Clipper/Mugshot/state",
          batter + "BatterSkills/NameBG/Name", batter + "BatterSkills/NameBG/position",
          batter + "BatterImage/Clipper/Mugshot/state", std::string("InGameHUD/Fielder/NameBG/Name"),
          std::string("InGameHUD/PitchSpeedInfo/Text"), std::string("InGameHUD/AIPitchingResponse/Details"),
          help + "Stick", help + "Ball", help + "Description", help + "Speed", help + "0", help + "7",
          meter + "Meter/ThrowAmount", meter + "YellowCircle/Label"})
        EXPECT_NE(hud->findWindow(name.c_str()), nullptr) << name;
    // The three cards take the same set of properties. For bar 2, the names built are "DynLabel2",
    // "DynBarAmount2" and so on, and the animation is "SkillBar2ColorPulseRed".
    for (const char* card : {"InGameHUD/Pitcher", "InGameHUD/Batter/BatterSkills", "InGameHUD/Fielder"}) {
        Window* shown = hud->findWindow(card);
        ASSERT_NE(shown, nullptr) << card;
        shown->setProperty("PressureAmount", "extreme");
        shown->setProperty("MojoBallColor", "FFFFFFFF");
        shown->setPropertyFloat("MojoAmount", 0.3f);
        for (int bar = 1; bar <= 3; ++bar) {
            const std::string number = std::to_string(bar);
            shown->setProperty(("DynLabel" + number).c_str(), "arm");
            shown->setPropertyFloat(("DynBarAmount" + number).c_str(), 0.5f);
            shown->setPropertyFloat(("DynBarBaseAmount" + number).c_str(), 0.6f);
            shown->setProperty(("DynBarBaseAmountVisible" + number).c_str(), "True");
            shown->setProperty(("DynBarColor" + number).c_str(), "tl:FFfcf20d tr:FFfcf20d bl:FFda9f00 br:FFda9f00");
            EXPECT_NE(shown->getAnimation(("SkillBar" + number + "ColorPulseRed").c_str()), nullptr) << card << bar;
        }
    }
    hud->findWindow((pitcher + "StaminaBar").c_str())->setPropertyFloat("Skill", 0.4f);
    // The four images are written to the same icon in turn. No result is checked here; the test
    // relies on the empty ceguiErrors() at its end.
    for (const char* role : {"Pitching", "Fielding", "Batting", "Baserunning"})
        hud->findWindow("InGameHUD/RolesContainer/P4Role/Icon")
            ->setProperty("Image", (std::string("set:MultiplayerRoles image:") + role).c_str());
    for (const char* half : {"Meter/ContainerR/ThrowMeter", "Meter/ContainerL/ThrowMeter"})
        hud->findWindow((meter + half).c_str())
            ->setProperty("BackgroundColours", "tl:FFda2021 tr:FFda2021 bl:FF4c0c0c br:FF4c0c0c");
    Window* power = hud->findWindow("InGameHUD/BattingPower");
    power->setTextColours(CEGUI::ColourRect(CEGUI::Colour(1.0f, 0.5f, 0.5f, 1.0f)));
    for (const char* animation : {"DelayFadeOutPowerMeter", "ShowTimingLabelLeft", "ShowTimingLabelRight",
                                  "ShowAIPitchingResponseLabelLeft", "ShowAIPitchingResponseLabelRight",
                                  "AlphaFadeOutAndHide", "HudPlayerInfoPulse", "HudSlideInLeft"})
        EXPECT_NE(power->getAnimation(animation), nullptr) << animation;
    EXPECT_NE(hud->findWindow("InGameHUD/RolesContainer/P1Role/EgoControl__auto_uparrow"), nullptr);
    EXPECT_EQ(ceguiErrors(), "");
    hud->unload();
}

TEST_F(GuiMediaTest, TheMenusFontsDrawTheirGlyphsLargestToSmallest)
{
    Layout& screen = layout("GuiTests");
    ASSERT_EQ(screen.load(), Plinth::PE_OK);
    Window* button = screen.findWindow("GuiTests/Button");
    ASSERT_NE(button, nullptr);
    Plinth::PString text;
    text.set("Strikeouts 12");
    // Leaves the button in the font it was asked about. Each call sets its own font before
    // measuring, so the calls do not depend on one another.
    const auto extent = [&](const char* font) {
        EXPECT_TRUE(CEGUI::FontManager::getSingleton().isDefined(font)) << font;
        button->setProperty("Font", font);
        return button->getTextExtent(text);
    };
    const char* const kDescending[] = {"DadizIzero_Large", "DadizIzero_Medium", "DadizIzero_Small",
                                       "DadizIzero_Tiny_Tight", "DadizIzero_MicroPlain"};
    // Starts far above any real width so that the first font passes the comparison; after that
    // each font must be strictly narrower than the one before.
    float previous = 1e9f;
    for (const char* font : kDescending) {
        const float width = extent(font);
        // A lower bound as well, since a font that measured the text as almost nothing would
        // otherwise pass as the smaller one.
        EXPECT_GT(width, 20.0f) << font;
        EXPECT_LT(width, previous) << font;
        previous = width;
    }
    // The order in which the two arguments are evaluated is unspecified in C++, which does no harm
    // here because each call returns a width already measured.
    EXPECT_GT(extent("DadizIzero_MediumPlain"), extent("DadizIzero_SmallPlain"));
    EXPECT_GT(extent("DadizIzero_SmallPlain"), extent("DadizIzero_TinyPlain"));
    EXPECT_GT(extent("DadizIzero_TinyPlain"), extent("DadizIzero_MicroPlain"));
    screen.unload();
    EXPECT_EQ(ceguiErrors(), "");
}

// Asks only whether each name is defined; nothing is drawn. The lists and loops give 62 names in
// the form "imageset/image".
TEST_F(GuiMediaTest, TheImagesetsHoldEveryImageTheMenusName)
{
    std::vector<std::string> images = {"Fences/GenericBrush", "Fences/ChainLink", "Fences/Arrow1", "Fences/ArrowUp",
                                       "Fences/Baseball_Small", "Fences/Circle_Empty_Small", "ModifiersCommon/Contract",
                                       "TeamLogos/W", "TeamLogos/L", "TeamLogosMicro/spacer",
                                       "Modifiers/EmptySlotQuestion", "Modifiers_Micro_Bronze/EmptySlotGear"};
    for (const char* pad : {"ButtonA", "ButtonB", "ButtonX", "ButtonY", "ButtonBack", "ButtonStart", "ShoulderLeft",
                            "ShoulderRight", "TriggerLeft", "TriggerRight", "ThumbStickL", "ThumbStickR", "Spacer"})
        images.push_back(std::string("Xbox360ControllerWidgets/") + pad);
    // The team numbers carry no leading zero, "TeamLogos/1" to "TeamLogos/12", and each is
    // required in both sizes.
    for (int team = 1; team <= 12; ++team) {
        images.push_back("TeamLogos/" + std::to_string(team));
        images.push_back("TeamLogosMicro/" + std::to_string(team));
    }
    for (int stars = 1; stars <= 5; ++stars)
        images.push_back("ModifiersCommon/Star" + std::to_string(stars));
    // The zero is part of the fixed text, giving "BG_01" to "BG_08"; this form fits one-digit
    // numbers only.
    for (int card = 1; card <= 8; ++card)
        images.push_back("TradingCardBackgrounds/BG_0" + std::to_string(card));
    for (const std::string& image : images)
        EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined(image)) << image;
}

TEST_F(GuiMediaTest, TheDialogsStoriesPlayDefinedAnimationsOnWindowsOfTheirLayouts)
{
    const std::string stories = "harvo/media/gui/animations/ConfirmationDialogAnimations.ags#";
    // The set's name and its stories' prefix are listed apart because one does not follow from the
    // other: "SteamKBInputOverlay_anim_stories" holds "SteamKBInput_Open".
    const struct {
        const char* set;
        const char* prefix;
        std::string layoutSet;
        const char* file;
    } kDialogs[] = {
        {"ConfirmationDialog_anim_stories", "ConfirmationDialog", kShared + "ConfirmationDialogLayouts",
         "ConfirmationDialog.layout"},
        {"SeasonModeEgoAdjustmentOverlay_anim_stories", "SeasonModeEgoAdjustmentOverlay",
         kFrontEnd + "SeasonEgoAdjustLayouts", "SeasonEgoAdjust.layout"},
        {"SteamKBInputOverlay_anim_stories", "SteamKBInput", kShared + "SteamKBInputLayouts", "SteamKBInput.layout"},
        {"JoinCoopGameDialog_anim_stories", "JoinCoopGameDialog", kShared + "JoinCoopGameLayouts",
         "JoinCoopGameOverlay.layout"},
    };
    for (const auto& dialog : kDialogs) {
        SCOPED_TRACE(dialog.set);
        const auto* set = publishedAs<AnimationStoryInstanceSet>(stories + dialog.set);
        ASSERT_NE(set, nullptr);
        Layout* screen = layoutOf(dialog.layoutSet, dialog.file);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->load(), Plinth::PE_OK);
        // An entry whose window or animation were missing would last nothing.
        for (const char* suffix : {"_Open", "_Ok", "_Cancel"}) {
            AnimationStoryInstance* story = set->findInstance((std::string(dialog.prefix) + suffix).c_str());
            ASSERT_NE(story, nullptr) << suffix;
            // The layout is given before the time is asked for, so that the story's entries can
            // find their windows in it.
            story->setLayout(screen);
            EXPECT_GT(story->getEffectiveTotalTime(false), 0.1f) << suffix;
            // The story belongs to its published set and outlives this pass of the loop, so it is
            // taken off the layout before the unload.
            story->setLayout(nullptr);
        }
        screen->unload();
    }
    // These are looked up by name in CEGUI's animation manager, with no layout loaded and no
    // window to play on.
    for (const char* animation : {"ButtonControlButtonPushed", "ArrowAnim", "AlphaFadeIn", "AlphaFadeOut", "AlphaFade01",
                                  "AlphaFade10", "Alpha010", "BackgroundCycle", "BackgroundFenceSlide",
                                  "SpinnerControlArrowLeft", "SpinnerControlArrowRight", "SpinnerControlArrowUp",
                                  "SpinnerControlArrowDown", "ZRattle", "RotatePlayerCardOut", "RotatePlayerCardIn",
                                  "ModifierIconPulse", "FlipBookChasingArrows"})
        EXPECT_TRUE(CEGUI::AnimationManager::getSingleton().isAnimationPresent(animation)) << animation;
    EXPECT_EQ(ceguiErrors(), "");
}

TEST_F(GuiMediaTest, TheGlowAndTheColourCorrectionAreRegisteredWithTheParametersTheMenusBind)
{
    const struct {
        const char* effect;
        std::vector<const char*> parameters;
    } kEffects[] = {
        {"Glow", {"TextureSampler", "LinearClampSampler", "InverseTextureSize", "GlowRadius", "GlowBoost"}},
        {"LUTColorCorrect", {"TextureSampler", "LinearClampSampler", "ColorTransformationLUT"}},
    };
    for (const auto& entry : kEffects) {
        const ShaderEffect* effect = findShaderEffect(entry.effect);
        ASSERT_NE(effect, nullptr) << entry.effect;
        // The shader is dereferenced in the loop below, so an effect registered without one has to
        // stop the test here.
        ASSERT_NE(effect->mShader, nullptr) << entry.effect;
        for (const char* parameter : entry.parameters)
            EXPECT_NE(Plinth::PRendering::findShaderParameterDefinition(*effect->mShader, parameter), nullptr)
                << entry.effect << " " << parameter;
    }
    // An image button glows by the effect its look names.
    Layout* dialog = layoutOf(kFrontEnd + "SeasonEgoAdjustLayouts", "SeasonEgoAdjust.layout");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->load(), Plinth::PE_OK);
    // The effect is read from the arrow part made by the widget's look, not from the ego control
    // that owns it, and it has to be the "Glow" checked in the table above.
    Window* arrow = dialog->findWindow("EgoAdjust/Content/DialogBox/EgoControl__auto_uparrow");
    ASSERT_NE(arrow, nullptr);
    CEGUI::String effectName;
    EXPECT_EQ(arrow->getProperty(effectName, "HoverRenderEffect"), "Glow");
    dialog->unload();
}

} // namespace
} // namespace Vornak::Gui::Testing
