/*
 * Runs the help screens as a state machine with one list state per tab, a static page, a
 * first-time view and a story viewer, and raises first-time tips during a match. Menus enter
 * through openFromMenu and a single story through showStory, while match events become snapshots
 * for the tip rules, whose requests pass through mTips to startNextTip. All paths to a story call
 * startStory first and advanceViewer afterwards, because starting only loads the viewer model and
 * marks the story seen. The user, slide and vignette members must be set before a state is
 * entered, since the states' enter methods read them.
 */
#include "game/screens/help/InGameHelpOverlay.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "events/GameEventCodes.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/WrappedLines.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/HumanSides.h"
#include "game/match/state/RoleOwners.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sInGameHelpOverlayClass,
                        Plinth::PCompiledClassDescriptor<InGameHelpOverlay, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "InGameHelpOverlay"));

namespace {

// The number is the tab's value in help::Tab. The quick reference and glossary paths below spell
// out 0 and 3, so they must change along with that enum.
constexpr const char* kPanelFormat = "HelpTopics/HelpOverlay/%u";
constexpr const char* kTabFormat = "HelpTopics/HelpOverlay/TabBar/%u";
constexpr const char* kTabSelection = "HelpTopics/HelpOverlay/TabBar/Selection";
constexpr const char* kTabPageNumber = "HelpTopics/HelpOverlay/LabelPageNumber";
constexpr const char* kListVignette = "HelpTopics/Vignette";
constexpr const char* kControllerImage = "HelpTopics/HelpOverlay/0/GradientRectangle/ControllerImage";
constexpr const char* kKeyboardMouseButton = "HelpTopics/HelpOverlay/0/GradientRectangle/ShowKBMouseButton";
constexpr const char* kGlossaryGrid = "HelpTopics/HelpOverlay/3/GlossaryGrid";
constexpr const char* kGlossaryUp = "HelpTopics/HelpOverlay/3/GlossaryGrid/ArrowUp";
constexpr const char* kGlossaryDown = "HelpTopics/HelpOverlay/3/GlossaryGrid/ArrowDown";
constexpr const char* kListToken = "HelpTopics/HelpOverlay/PlayerToken";
constexpr const char* kViewerToken = "InGameHelp/HelpOverlay/PlayerToken";
constexpr const char* kTokenColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";
constexpr const char* kViewerTitle = "InGameHelp/HelpOverlay/Title";
constexpr const char* kViewerPageNumber = "InGameHelp/HelpOverlay/PageNumber";
constexpr const char* kViewerPicture = "InGameHelp/HelpOverlay/HelpGraphicBorder/HelpGraphic";
constexpr const char* kViewerLineFormat = "InGameHelp/HelpOverlay/HelpLines/%u";
constexpr const char* kViewerLabelFormat = "InGameHelp/HelpOverlay/Labels/%s";
constexpr const char* kSelectedFont = "DadizIzero_Medium";
constexpr const char* kUnselectedFont = "DadizIzero_Small";
constexpr float kUnselectedGrey = 0.36f;
constexpr const char* kSelectedTab = "FFFFFFFF";
constexpr const char* kUnselectedTab = "FF949494";
constexpr const char* kTabSelectionColours = "tl:ffffbb00 tr:ffffbb00 bl:ffb38300 br:ffb38300";
// The marker's left edge is a fraction of its parent's width, a quarter for each of the four tabs:
// tab 2 gives 0.25 * 2 + 0.00314685 = 0.50314685.
constexpr float kTabStep = 0.25f;
constexpr float kTabOffset = 0.00314685f;
constexpr float kTabTop = 0.05f;

// Text beyond 127 characters is cut off by snprintf, so a longer window path needs a larger
// buffer.
std::string formatted(const char* format, uint32_t value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A missing layout gives a null window, which lets callers look up windows without testing the
// layout first.
Gui::Window* windowOf(Gui::Layout* layout, const std::string& name)
{
    return layout ? layout->getWindow(name.c_str()) : nullptr;
}

void setVisible(Gui::Layout* layout, const char* name, bool visible)
{
    Gui::setVisible(windowOf(layout, name), visible);
}

void setText(Gui::Layout* layout, const std::string& name, const char* text)
{
    Gui::setText(windowOf(layout, name), text);
}

// A missing window or animation is skipped without notice, so the caller cannot tell whether
// anything started.
void startAnimation(Gui::Window* window, const char* name, float seconds)
{
    if (Gui::Animation* animation = window ? window->getAnimation(name) : nullptr) {
        animation->setDuration(seconds);
        animation->start();
    }
}

InGameHelpOverlay* findOverlay()
{
    return Application::findLogicByEntityName<InGameHelpOverlay>(InGameHelpOverlay::kEntityName);
}

// The tab bar shows the tab: its marker under it, its label lit and the page label "%d/%d".
void selectTab(Gui::Layout* layout, uint32_t tab)
{
    if (Gui::Window* selection = windowOf(layout, kTabSelection)) {
        selection->setPosition(CEGUI::UVector2(CEGUI::UDim(kTabStep * float(tab) + kTabOffset, 0.0f),
                                               CEGUI::UDim(kTabTop, 0.0f)));
        selection->setProperty("BackgroundColours", kTabSelectionColours);
    }
    for (uint32_t other = 0; other < help::kTabCount; ++other) {
        if (Gui::Window* label = windowOf(layout, formatted(kTabFormat, other)))
            label->setProperty("TextColours", other == tab ? kSelectedTab : kUnselectedTab);
    }
    // Tabs count from 0 but pages from 1, so the gameplay tab shows "2/4".
    const std::string page = std::to_string(tab + 1) + "/" + std::to_string(help::kTabCount);
    setText(layout, kTabPageNumber, page.c_str());
}

// "P1" to "P4" for the pads, "KB" for the keyboard and mouse, empty for nobody.
std::string controllerLabel(const Input::InputOwner* user)
{
    if (!user)
        return {};
    // The keyboard and mouse share the pad index field under a special value, so they are tested
    // before the index is turned into a number. Pad index 0 becomes "P1".
    if (user->mPadIndex == Input::InputOwner::kKeyboardAndMouse)
        return "KB";
    return "P" + std::to_string(user->mPadIndex + 1);
}

// The fatigue of the fielding side's pitcher on the mound; fresh when the side has none.
float fieldingPitcherFatigue(const GameStateRoot& root)
{
    const GameStateTeamRecord& fielding = root.getTeams().getFieldingRecord();
    const LineupEntry* pitcher = fielding.mTeam ? fielding.mTeam->mLineup.findAtPosition(kPitcherPosition) : nullptr;
    // A fatigue of 0 leaves full stamina in playStartingTips, so a side without a pitcher never
    // asks for the substitutions tip.
    return pitcher ? pitcher->mSkills.mFatigue : 0.0f;
}

// Entry 3 of the gameplay tab gives "HelpTopics/HelpOverlay/1/Batting/ContactSwing".
std::string entryWindow(uint32_t tab, const help::TopicEntry& entry)
{
    return formatted(kPanelFormat, tab) + "/" + entry.mWindow;
}

} // namespace

// ---- list states ----

Plinth::PResult InGameHelpOverlay::HelpListState::enter(StateMachineMenu& menu, float& time_s)
{
    // Entering a list redraws the whole screen for mTab: tab bar, panels, prompts and selection.
    // Without the layout it fails before anything is changed. All tabs share this one layout, so
    // the panels of the other three have to be hidden here.
    Gui::Layout* layout = layoutOf(menu, kListLayout);
    if (!layout)
        return Plinth::PE_NOT_FOUND;
    layout->show();
    selectTab(layout, mTab);
    for (uint32_t tab = 0; tab < help::kTabCount; ++tab)
        setVisible(layout, formatted(kPanelFormat, tab).c_str(), tab == mTab);
    Gui::Window* panel = windowOf(layout, formatted(kPanelFormat, mTab));
    // Stays 0 unless the panel slides in, in which case it becomes the length of that animation.
    time_s = 0.0f;
    if (panel && mOverlay.mSlide != help::Slide::None) {
        panel->moveToFront();
        startAnimation(panel, mOverlay.mSlide == help::Slide::Previous ? "HelpTabSlideInLeft" : "HelpTabSlideInRight",
                       kSlide_s);
        time_s = kSlide_s;
    } else if (panel) {
        // No animation runs on this path, so the panel is made fully opaque directly.
        panel->setAlpha(1.0f);
    }
    setVisible(layout, kListVignette, mOverlay.mVignette);
    // The prompts are bound again on each entry because the binding is made for the user held in
    // mUser at that moment, and another user may have opened the help since.
    mOverlay.bindPrompt(mOverlay.mShow, "NAVPROC");
    mOverlay.bindPrompt(mOverlay.mBack, "NAVBACK");
    mOverlay.bindPrompt(mOverlay.mNext, "NAV_HELP_PAGE_RIGHT");
    mOverlay.bindPrompt(mOverlay.mPrevious, "NAV_HELP_PAGE_LEFT");
    // Only these two tabs have something for openEntry to open. On the quick reference and the
    // glossary it returns without doing anything, so the prompt is hidden.
    if (mOverlay.mShow.mWindow)
        mOverlay.mShow.mWindow->setVisibility(mTab == help::Gameplay || mTab == help::TeamAndPlayer);
    if (mTab == help::Gameplay)
        playInterfaceSound(help::kGameplayTabSound);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu); input && mTab == help::Glossary) {
        // The earlier scroll binding is dropped first, so that coming back to the glossary does
        // not leave two of them scrolling the grid for one press.
        input->getBindings().disconnect(&GridControl::onScrollAction, &mOverlay.mGlossaryGrid);
        Event::ConnectionHandle binding;
        if (Game::InputBinding::connect(*input, binding, "NAV_GRID_SCOLL", Input::kInputPressed, mOverlay.mUser,
                                        &GridControl::onScrollAction, &mOverlay.mGlossaryGrid) == Plinth::PE_OK)
            mStateConnections.add(binding);
    }
    showEntry();
    return Plinth::PE_OK;
}

// Draws the selection from mSelected and can be called at any time after it changes. Labels
// missing from the layout are skipped, and the glossary has no entries, so its loop does nothing.
void InGameHelpOverlay::HelpListState::showEntry()
{
    Gui::Layout* layout = layoutOf(mOverlay, kListLayout);
    const std::span<const help::TopicEntry> entries = help::topicEntries(mTab);
    for (uint32_t index = 0; index < entries.size(); ++index) {
        Gui::Window* label = windowOf(layout, entryWindow(mTab, entries[index]));
        if (!label)
            continue;
        const bool selected = index == mSelected;
        label->setProperty("Font", selected ? kSelectedFont : kUnselectedFont);
        if (selected)
            label->setPropertyColour("TextColours", 1.0f, 1.0f, 1.0f, 1.0f);
        else
            label->setPropertyColour("TextColours", kUnselectedGrey, kUnselectedGrey, kUnselectedGrey, 1.0f);
    }
    // The picture and its switch button exist only on the quick reference panel, where the picture
    // follows the selected entry.
    if (mTab != help::QuickReference)
        return;
    if (Gui::Window* picture = windowOf(layout, kControllerImage))
        if (const char* image = help::quickReferencePicture(mSelected, mOverlay.mKeyboardAndMouse))
            picture->setProperty("Image", image);
    setText(layout, kKeyboardMouseButton, help::keyboardMouseSwitchLabel(mOverlay.mKeyboardAndMouse));
}

// Handles a stick direction in three ways: the glossary scrolls on up and down, a move out of the
// tab enters another state, and any other move changes the selection and redraws it.
void InGameHelpOverlay::HelpListState::navigate(help::Direction direction)
{
    if (mTab == help::Glossary && (direction == help::Direction::Up || direction == help::Direction::Down)) {
        mOverlay.mGlossaryGrid.scrollSteps(direction == help::Direction::Up ? -1.0f : 1.0f);
        return;
    }
    const help::TopicMove move = help::moveOnTopic(mTab, mSelected, direction);
    if (move.mSound != help::kNoSound)
        playInterfaceSound(move.mSound);
    // mSelected is left alone here, so this list shows the same entry when it is entered again,
    // and the new tab's state brings its own selection.
    if (move.mTab != mTab) {
        mOverlay.enterTab(move.mTab, move.mSlide);
        return;
    }
    mSelected = move.mEntry;
    showEntry();
}

// What an entry opens depends on the tab: a story on the gameplay tab, a static layout on the team
// and player tab, nothing elsewhere. A missing static layout is reported before any state change,
// so the list stays on screen.
Plinth::PResult InGameHelpOverlay::HelpListState::openEntry(Input::InputOwner* user)
{
    const std::span<const help::TopicEntry> entries = help::topicEntries(mTab);
    if (mSelected >= entries.size())
        return Plinth::PE_OK;
    if (mTab == help::Gameplay) {
        // The selection serves directly as the story number, which holds only while the gameplay
        // table keeps its rows in story order. The story must be started before the state changes,
        // because entering the viewer draws its first page.
        mOverlay.startStory(mSelected, user);
        return mOverlay.setState(&mOverlay.mViewerState);
    }
    if (mTab != help::TeamAndPlayer)
        return Plinth::PE_OK;
    const char* layout = entries[mSelected].mLayout;
    if (!layoutOf(mOverlay, layout))
        return reportMissingScreen(layout);
    // Set before the change of state, since PageState::enter looks the layout up by this name.
    mOverlay.mStaticPage.mLayout = layout;
    return mOverlay.setState(&mOverlay.mStaticPage);
}

// ---- the static page and the first-time view ----

Plinth::PResult InGameHelpOverlay::PageState::enter(StateMachineMenu& menu, float& time_s)
{
    // One class serves both the first-time view and the static pages. The object's own address
    // tells which it is, and that decides the vignette window and the prompt to bind.
    const Plinth::PResult result = State::enter(menu, time_s);
    Gui::Layout* layout = layoutOf(menu, mLayout.c_str());
    if (this == &mOverlay.mFirstTime) {
        setVisible(layout, "FirstTimeHelp/Vignette", mOverlay.mVignette);
        mOverlay.bindPrompt(mOverlay.mFirstTimeNext, "NAVPROC");
    } else {
        setVisible(layout, "Help/Vignette", mOverlay.mVignette);
        mOverlay.bindPrompt(mOverlay.mPageBack, "NAVBACK");
    }
    return result;
}

// ---- the story viewer ----

Plinth::PResult InGameHelpOverlay::ViewerState::enter(StateMachineMenu& menu, float& time_s)
{
    // Expects startStory to have run already. The prompts are bound for the user it stored, and
    // the closing advanceViewer shows the first page and starts the reveal timer if more is to
    // follow.
    const Plinth::PResult result = State::enter(menu, time_s);
    Gui::Layout* layout = layoutOf(menu, kViewerLayout);
    mOverlay.bindPrompt(mOverlay.mViewerNext, "NAVPROC");
    mOverlay.bindPrompt(mOverlay.mViewerBack, "NAVBACK");
    mOverlay.bindPrompt(mOverlay.mViewerExit, "HELP_EXIT");
    setVisible(layout, "InGameHelp/Vignette", mOverlay.mVignette);
    mOverlay.advanceViewer();
    return result;
}

// ---- the overlay ----

InGameHelpOverlay::InGameHelpOverlay() { mCurrentState = &mViewerState; }

// Reads the seen flags, on which both the tip rules and openFor's choice of the first state
// depend.
void InGameHelpOverlay::loadResources() { mSeen.load(componentOf<Game::DbComponent>(*this)); }

void InGameHelpOverlay::initialise()
{
    StateMachineMenu::initialise();
    // Each layout is looked up on its own, so a missing one leaves only its own controls unset.
    // Handlers are connected once here, while the input actions are bound later, when a state is
    // entered and the user is known.
    if (Gui::Layout* layout = layoutOf(*this, kListLayout)) {
        mShow.initialise(*layout, "HelpTopics/BottomBar/ButtonShow", ControllerButton::A, true, mConnections,
                         &InGameHelpOverlay::onListShow, this);
        mBack.initialise(*layout, "HelpTopics/BottomBar/ButtonBack", ControllerButton::B, true, mConnections,
                         &InGameHelpOverlay::onListBack, this);
        mNext.initialise(*layout, "HelpTopics/BottomBar/ButtonNext", ControllerButton::ShoulderRight, true,
                         mConnections, &InGameHelpOverlay::onListNext, this);
        mPrevious.initialise(*layout, "HelpTopics/BottomBar/ButtonPrev", ControllerButton::ShoulderLeft, true,
                             mConnections, &InGameHelpOverlay::onListPrevious, this);
        mKeyboardMouseSwitch.initialise(*layout, kKeyboardMouseButton, ControllerButton::Y, true, mConnections,
                                        &InGameHelpOverlay::onKeyboardMouseSwitch, this);
        setText(layout, kKeyboardMouseButton, help::keyboardMouseSwitchLabel(mKeyboardAndMouse));
        fillGlossary(*layout);
        if (Gui::Window* token = windowOf(layout, kListToken)) {
            token->setProperty("BackgroundColours", kTokenColours);
            token->setProperty("CentreText", "");
        }
    }
    for (const help::TopicEntry& entry : help::topicEntries(help::TeamAndPlayer)) {
        if (Gui::Layout* page = layoutOf(*this, entry.mLayout))
            mPageBack.initialise(*page, "Help/BottomBar/ButtonBack", ControllerButton::B, true, mConnections,
                                 &InGameHelpOverlay::onPageBack, this);
    }
    if (Gui::Layout* layout = layoutOf(*this, kFirstTimeLayout))
        mFirstTimeNext.initialise(*layout, "FirstTimeHelp/BottomBar/ButtonNext", ControllerButton::A, true,
                                  mConnections, &InGameHelpOverlay::onFirstTimeNext, this);
    if (Gui::Layout* layout = layoutOf(*this, kViewerLayout)) {
        mViewerNext.initialise(*layout, "InGameHelp/BottomBar/ButtonNext", ControllerButton::A, true, mConnections,
                               &InGameHelpOverlay::onViewerNext, this);
        mViewerBack.initialise(*layout, "InGameHelp/BottomBar/ButtonBack", ControllerButton::B, true, mConnections,
                               &InGameHelpOverlay::onViewerBack, this);
        // Exit's action is the pad's X button (Square), and the prompt shows that glyph.
        mViewerExit.initialise(*layout, "InGameHelp/BottomBar/ButtonExit", ControllerButton::X, true, mConnections,
                               &InGameHelpOverlay::onViewerExit, this);
        // The labels get their places once here; drawViewer afterwards changes only their
        // visibility and text.
        for (uint32_t label = 0; label < help::kLabelCount; ++label) {
            char name[96];
            std::snprintf(name, sizeof name, kViewerLabelFormat, help::kPadLabels[label].mWindow);
            if (Gui::Window* window = layout->getWindow(name))
                window->setProperty("Position", help::kPadLabels[label].mPosition);
        }
        if (Gui::Window* token = layout->getWindow(kViewerToken)) {
            token->setProperty("BackgroundColours", kTokenColours);
            token->setProperty("CentreText", "");
        }
    }
    // The gameplay list opens on the contact swing instead of its first row. Only the starting
    // value is set here, so later visits keep the user's last selection.
    mSimulation.mSelected = help::kFirstGameplayEntry;
    mPitchDistances.clear();
    // The match root can appear or be replaced while this overlay exists, so a timer runs
    // connectMatch, which returns at once while the root is unchanged.
    if (Game::SimulationComponent* simulation = getOwner(); simulation && simulation->getTimers())
        mMatchWatch =
            simulation->getTimers()->subscribeAndConnect(0.0f, false, true, &InGameHelpOverlay::connectMatch, this);
}

// The grid must be initialised before its list can be fetched. Without a list the glossary stays
// empty.
void InGameHelpOverlay::fillGlossary(Gui::Layout& layout)
{
    mGlossaryGrid.initialise(layout, kGlossaryGrid, kGlossaryUp, kGlossaryDown, mConnections);
    CEGUI::MultiColumnList* list = mGlossaryGrid.getMultiColumnList();
    if (!list)
        return;
    const uint32_t term = addListColumn(*list, CEGUI::UDim(help::kGlossaryColumnWidths[0], 0.0f));
    const uint32_t explanation = addListColumn(*list, CEGUI::UDim(help::kGlossaryColumnWidths[1], 0.0f));
    const CEGUI::Colour white(1.0f, 1.0f, 1.0f);
    for (const help::GlossaryRow& entry : help::glossaryRows()) {
        const uint32_t row = addListRow(mGlossaryGrid);
        placeCell(*list, makeColouredText(entry.mTerm, white), term, row);
        placeCell(*list, makeColouredText(entry.mExplanation, white), explanation, row);
    }
    // Comes after the rows are added, because the need for scroll arrows depends on how many there
    // are.
    updateScrollIndicators(mGlossaryGrid);
}

// The match subscriptions and timers call back into this object, so they are dropped before the
// base class releases its part. The input layer goes too, or whatever lies beneath would stay cut
// off from input.
void InGameHelpOverlay::release()
{
    releaseInputLayer(mInputLayer);
    mMatchConnections.disconnectAll();
    mMatchWatch.reset();
    mTipStart.reset();
    mRevealTimer.reset();
    StateMachineMenu::release();
}

// Binds the action for the current mUser only, so a change of user takes effect at the next call.
// Without an input component nothing is bound.
void InGameHelpOverlay::bindPrompt(ButtonControl& button, const char* action)
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        button.bindInputAction(*input, action, mUser);
}

// Translates the menu framework's directions into those of the topic tables and hands them to the
// current state. Directions outside the table are ignored.
void InGameHelpOverlay::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    constexpr struct {
        NavigationDirection mFrom;
        help::Direction mTo;
    } kDirections[] = {{NavigationDirection::Up, help::Direction::Up},
                       {NavigationDirection::Down, help::Direction::Down},
                       {NavigationDirection::Left, help::Direction::Left},
                       {NavigationDirection::Right, help::Direction::Right}};
    for (const auto& row : kDirections) {
        if (row.mFrom == direction && getCurrentState())
            static_cast<HelpState*>(getCurrentState())->navigate(row.mTo);
    }
}

// Prepares the overlay before openFromMenu makes the transition to it. It stores everything the
// first state reads on entry: the user, the vignette and a slide of None, so the first panel
// appears without moving.
void InGameHelpOverlay::openFor(Plinth::PEntity* menuEntity, Input::InputOwner* user, uint32_t tab, bool vignette)
{
    // Over a paused match the opener's layer holds the input: the overlay takes it with one of its own.
    holdInputLayer(mInputLayer, entityOf(*this), kTipLayerKind);
    mReturnEntity = menuEntity;
    mVignette = vignette;
    mSlide = help::Slide::None;
    mUser = user;
    if (user)
        setInputOwner(*user, true);
    // Hides the panel left from an earlier visit, so it does not show behind the first state.
    for (uint32_t panel = 0; panel < help::kTabCount; ++panel)
        setVisible(layoutOf(*this, kListLayout), formatted(kPanelFormat, panel).c_str(), false);
    // The remainder keeps any number inside mLists: 5 becomes tab 1.
    mFirstTimeTab = tab % help::kTabCount;
    // Until some story has been seen, the first-time view comes first, and its Next button leads
    // to the tab stored above. The state is assigned directly rather than through setState,
    // because the transition to this entity follows afterwards.
    mCurrentState = mSeen.anySeen() ? static_cast<State*>(mLists[mFirstTimeTab]) : &mFirstTime;
}

// The overlay has to be prepared before transitionTo, which brings up whatever state is current by
// then.
Plinth::PResult InGameHelpOverlay::openFromMenu(StateMachineMenu* menu, Input::InputOwner* user, uint32_t tab,
                                                bool vignette)
{
    InGameHelpOverlay* overlay = findOverlay();
    if (!overlay)
        return reportMissingScreen(kEntityName);
    overlay->openFor(menu ? entityOf(*menu) : nullptr, user, tab, vignette);
    return transitionTo(menu, entityOf(*overlay), nullptr);
}

// Opens the viewer on one story without a menu behind it. mReturnEntity is cleared so that an
// opener from an earlier visit is not returned to.
Plinth::PResult InGameHelpOverlay::showStory(uint32_t story, Input::InputOwner* user)
{
    InGameHelpOverlay* overlay = findOverlay();
    if (!overlay)
        return reportMissingScreen(kEntityName);
    holdInputLayer(overlay->mInputLayer, entityOf(*overlay), kTipLayerKind);
    overlay->mReturnEntity = nullptr;
    overlay->mCurrentState = &overlay->mViewerState;
    overlay->startStory(story, user);
    return transitionTo(nullptr, entityOf(*overlay), nullptr);
}

// The slide is stored first because HelpListState::enter reads it during setState. The tab indexes
// mLists unchecked, so callers must pass a value below kTabCount; the help functions' wrap-around
// and the remainder in openFor see to that.
void InGameHelpOverlay::enterTab(uint32_t tab, help::Slide slide)
{
    mSlide = slide;
    setState(mLists[tab]);
}

// Loads a story into the viewer model without drawing its pages; the caller has to reach
// advanceViewer next, directly or by entering the viewer state. A number past the last story
// changes nothing.
void InGameHelpOverlay::startStory(uint32_t story, Input::InputOwner* user)
{
    if (story >= help::kStoryCount)
        return;
    mUser = user;
    mViewer.start(help::helpStories()[story]);
    // Marked when the story starts, not when it ends, so a story closed on its first page is not
    // offered again as a tip.
    mSeen.markSeen(story, mSeen.writerFor(componentOf<Game::DbComponent>(*this)));
    if (Gui::Window* token = windowOf(layoutOf(*this, kViewerLayout), kViewerToken))
        token->setProperty("CentreText", controllerLabel(user).c_str());
}

// Takes the viewer one step on, whether from the Next button, the reveal timer or the entry into
// the viewer state. While advance answers true, each step schedules the next one after
// mRevealDelay_s.
void InGameHelpOverlay::advanceViewer()
{
    // A press on Next can come before the timer has run out. Without this reset the old timer
    // would still fire and push the story a second step.
    mRevealTimer.reset();
    if (mViewer.advance()) {
        if (Game::SimulationComponent* simulation = getOwner())
            mRevealTimer = simulation->connectOnce(mViewer.mRevealDelay_s, &InGameHelpOverlay::onRevealTimer, this,
                                                   false);
    }
    drawViewer();
}

void InGameHelpOverlay::onRevealTimer(float) { advanceViewer(); }

// Redraws the whole viewer from the model, so it can follow a step in either direction.
void InGameHelpOverlay::drawViewer()
{
    Gui::Layout* layout = layoutOf(*this, kViewerLayout);
    if (!layout)
        return;
    setText(layout, kViewerTitle, mViewer.mTitle.c_str());
    setText(layout, kViewerPageNumber, mViewer.mPageNumber.c_str());
    std::array<Gui::Window*, help::StoryViewerModel::kLineWindows> lines{};
    for (uint32_t line = 0; line < help::StoryViewerModel::kLineWindows; ++line) {
        // The layout numbers its lines from 1, the model from 0: mLines[0] goes to HelpLines/1. A
        // missing window leaves a null in the array passed on for stacking.
        if (Gui::Window* window = windowOf(layout, formatted(kViewerLineFormat, line + 1))) {
            window->setText(mViewer.mLines[line].c_str());
            window->setProperty("TextColours", help::kShownColour);
            lines[line] = window;
        }
    }
    // Has to follow the new texts, because how far the lines wrap depends on them.
    Gui::stackWrappedLines(lines);
    // An empty picture name leaves the previous image in place.
    if (Gui::Window* picture = windowOf(layout, kViewerPicture); picture && !mViewer.mPicture.empty())
        picture->setProperty("Image", mViewer.mPicture.c_str());
    for (uint32_t label = 0; label < help::kLabelCount; ++label) {
        char name[96];
        std::snprintf(name, sizeof name, kViewerLabelFormat, help::kPadLabels[label].mWindow);
        Gui::Window* window = layout->getWindow(name);
        if (!window)
            continue;
        // At most one label is lit. If mLitLabel matches no index, all of them are hidden.
        const bool lit = label == mViewer.mLitLabel;
        window->setVisibility(lit);
        window->setChildText("Label", lit ? mViewer.mLabelNumber.c_str() : "");
    }
    mViewerNext.setLabel(mViewer.nextLabel());
    // The property says "Disabled", so the answer is reversed: "False" when Back can do something.
    // That is the case after the first page or when opened from a menu, the same two cases
    // onViewerBack handles.
    if (mViewerBack.mWindow)
        mViewerBack.mWindow->setProperty("Disabled",
                                         mViewer.getPagesStarted() > 1 || isOpenFromMenu() ? "False" : "True");
}

// Next first uses up the current story, then goes to the next queued tip, and closes the viewer
// only when both are exhausted.
void InGameHelpOverlay::onViewerNext(const ButtonEvent*)
{
    if (mViewer.hasMore()) {
        advanceViewer();
        return;
    }
    help::TipRequest tip{};
    if (mTips.takeQueued(tip)) {
        startStory(tip.mStory, findJoinedUser(*findHostLocalUsers(), tip.mUser));
        // The viewer state remains current between two tips, so its enter does not run and the new
        // story's first page must be shown from here.
        advanceViewer();
        return;
    }
    closeViewer();
}

// From the second page on it steps back within the story. On the first page it returns to the
// topic list, and during a match it does nothing.
void InGameHelpOverlay::onViewerBack(const ButtonEvent*)
{
    if (mViewer.getPagesStarted() > 1) {
        mViewer.back();
        drawViewer();
    } else if (isOpenFromMenu()) {
        closeViewer();
    }
}

void InGameHelpOverlay::onViewerExit(const ButtonEvent*) { closeViewer(); }

// Ends the current story and drops the tips still waiting. Those were never started, so they
// remain unseen and a later play can ask for them again.
void InGameHelpOverlay::closeViewer()
{
    mTips.clear();
    mViewer.clear();
    // Goes together with mTips.clear(), which resets the pending flag. If the timer were dropped
    // while the flag stayed set, the queue would wait for a start that never comes and refuse to
    // schedule another.
    mTipStart.reset();
    mRevealTimer.reset();
    // Back in the topic list the overlay still needs its input layer, so only the way out to the
    // match releases it.
    if (isOpenFromMenu()) {
        enterTab(help::Gameplay, help::Slide::None);
        return;
    }
    releaseInputLayer(mInputLayer);
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
    mClosedToMatch.raise(this);
}

void InGameHelpOverlay::onListShow(const ButtonEvent* event)
{
    // The cast gives null outside the list states, so a press that arrives on a page or in the
    // viewer is ignored. The user who pressed becomes the story's user, with mUser as fallback.
    if (auto* current = dynamic_cast<HelpListState*>(getCurrentState()))
        current->openEntry(event && event->mUser ? event->mUser : mUser);
}

// Leaves the help for the screen that opened it. The input layer is released first so that screen
// can receive input again, and mReturnEntity is cleared only after returnToCaller has run.
void InGameHelpOverlay::onListBack(const ButtonEvent*)
{
    mSlide = help::Slide::None;
    releaseInputLayer(mInputLayer);
    returnToCaller(*this);
    mReturnEntity = nullptr;
}

// The shoulder buttons skip moveOnTopic, so the sound is played here. They therefore sound on the
// glossary too, where left and right on the stick are silent. From tab 3 this wraps to tab 0.
void InGameHelpOverlay::onListNext(const ButtonEvent*)
{
    if (auto* current = dynamic_cast<HelpListState*>(getCurrentState())) {
        playInterfaceSound(help::kTabChangeSound);
        enterTab(help::nextTab(current->mTab), help::Slide::Next);
    }
}

// Mirrors onListNext: from tab 0 it wraps to tab 3.
void InGameHelpOverlay::onListPrevious(const ButtonEvent*)
{
    if (auto* current = dynamic_cast<HelpListState*>(getCurrentState())) {
        playInterfaceSound(help::kTabChangeSound);
            enterTab(help::previousTab(current->mTab), help::Slide::Previous);
    }
}

// The choice outlasts the visit, since neither openFor nor entering a list resets it. Only the
// quick reference depends on it, so only that list is redrawn.
void InGameHelpOverlay::onKeyboardMouseSwitch(const ButtonEvent*)
{
    mKeyboardAndMouse = !mKeyboardAndMouse;
    mQuickReference.showEntry();
}

// Static pages are opened from the team and player tab alone, so the way back is fixed.
void InGameHelpOverlay::onPageBack(const ButtonEvent*) { enterTab(help::TeamAndPlayer, help::Slide::None); }

void InGameHelpOverlay::onFirstTimeNext(const ButtonEvent*) { enterTab(mFirstTimeTab, help::Slide::None); }

// ---- first-time tips ----

// Tips are on unless the setting says 0; without the setting they keep their default, on.
bool InGameHelpOverlay::tipsOff() const
{
    Application::Application* application = Application::getApplication();
    const char* value = application ? application->getConfig().getValue(kTipsSetting) : "";
    // Compared as a number, so "0" and "0.00" both turn the tips off, while an empty value leaves
    // them on.
    return *value && std::strtod(value, nullptr) == 0.0;
}

// Queues a tip and starts the timer only if the queue asks for one. With stories 0 and 1 both
// requested at the start of a play, the first starts a timer of 0.4 s; the second is queued, gets
// false and needs no timer of its own.
void InGameHelpOverlay::requestTip(const help::TipRequest& tip)
{
    const bool active = componentOf<Game::ActivateableComponent>(*this) &&
                        componentOf<Game::ActivateableComponent>(*this)->isActive();
    if (!mTips.request(tip, tipsOff(), isOpenFromMenu() && active, mViewer.hasStory()))
        return;
    if (Game::SimulationComponent* simulation = getOwner(); simulation && simulation->getTimers())
        mTipStart = simulation->getTimers()->subscribeAndConnect(tip.mDelay_s, false, false,
                                                                 &InGameHelpOverlay::startNextTip, this);
}

// The order of the list is the order of showing, so the rule functions decide which tip comes
// first.
void InGameHelpOverlay::requestTips(const std::vector<help::TipRequest>& tips)
{
    for (const help::TipRequest& tip : tips)
        requestTip(tip);
}

// Runs when the delay is over, and again from the cinematic handlers if the tip had to wait.
void InGameHelpOverlay::startNextTip(float)
{
    mTipStart.reset();
    // A tip over the new batter's card or the line score would hide it and show a second Play Ball.
    mTipWaitsForCinematic = mOverlayCinematic != 0;
    // Returns before takeNext, so the queue and its pending flag stay as they are and new requests
    // join the line instead of scheduling a second start.
    if (mTipWaitsForCinematic)
        return;
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    help::TipRequest tip{};
    // While a menu's layer holds the input, the whole queue is dropped rather than shown late. An
    // empty queue also ends here.
    if (!mTips.takeNext(input && input->isHeldByLayer(), tip))
        return;
    holdInputLayer(mInputLayer, entityOf(*this), kTipLayerKind);
    mReturnEntity = nullptr;
    // The state and the story must both be in place before activate below, because the viewer
    // draws its first page when it is entered.
    mCurrentState = &mViewerState;
    Input::InputOwnerList* users = findHostLocalUsers();
    startStory(tip.mStory, users ? findJoinedUser(*users, tip.mUser) : nullptr);
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
}

// Follows the match by comparing root pointers. A new root replaces the subscriptions; a null one
// only drops the old ones, and the next match is then noticed as a change.
void InGameHelpOverlay::connectMatch(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (root == mWatchedRoot)
        return;
    mWatchedRoot = root;
    mMatchConnections.disconnectAll();
    // Pitches and cinematics of the former match must not count in the new one.
    mPitchDistances.clear();
    mOverlayCinematic = 0;
    if (!root)
        return;
    Game::SimulationComponent& hub = root->getComponent();
    mMatchConnections.add(hub.subscribe(&InGameHelpOverlay::onCinematicStarting, this));
    mMatchConnections.add(hub.subscribe(&InGameHelpOverlay::onCinematicEnding, this));
    mMatchConnections.add(hub.subscribe(&InGameHelpOverlay::onPlayStarting, this));
    mMatchConnections.add(hub.subscribe(&InGameHelpOverlay::onHitPrediction, this));
    mMatchConnections.add(hub.subscribe(&InGameHelpOverlay::onBallFielded, this));
    mMatchConnections.add(hub.subscribe(&InGameHelpOverlay::onPitchPrediction, this));
}

// The new inning's and the new batter's overlays show over their cinematics; another cinematic
// cuts either short.
void InGameHelpOverlay::onCinematicStarting(CinematicStarting event)
{
    const CinematicKind kind = CinematicKind(event.kind);
    // Keeps the kind of the running overlay cinematic so that its own ending can be recognised. 0
    // stands for none, so neither of the two kinds may have that value.
    mOverlayCinematic = kind == CinematicKind::HalfInningStart || kind == CinematicKind::NewBatter ? event.kind : 0;
    // A cinematic of another kind has taken over, so the overlay that held the tip back is gone
    // and the tip can start.
    if (!mOverlayCinematic && mTipWaitsForCinematic)
        startNextTip();
}

void InGameHelpOverlay::onCinematicEnding(CinematicEnding event)
{
    // The end of any other cinematic says nothing about the overlay being waited for.
    if (event.kind != mOverlayCinematic)
        return;
    mOverlayCinematic = 0;
    if (mTipWaitsForCinematic)
        startNextTip();
}

// Gathers the state at the start of a play for playStartingTips. Both teams are needed to count
// the human players.
void InGameHelpOverlay::onPlayStarting(PlayStarting)
{
    const GameStateRoot* root = getGameStateRoot();
    const MatchSetup& setup = getMatchSetup();
    if (!root || !setup.mHomeTeam || !setup.mAwayTeam)
        return;
    const GameStateSituation& situation = root->getSituation();
    const uint32_t home = setup.mHomeTeam->occupiedSlots().mCount;
    const uint32_t away = setup.mAwayTeam->occupiedSlots().mCount;
    help::PlayStartSituation now;
    now.mPitcher = pitcherController();
    now.mBatter = batterController();
    now.mHumanCount = home + away;
    // Two on one side and none on the other share a team, so the versus tip does not apply. With
    // one on each side this is false and the pitcher is offered it.
    now.mTwoHumansAgainstComputer = (home == 2 && away == 0) || (away == 2 && home == 0);
    now.mInning = situation.mInning;
    now.mOuts = situation.mOuts;
    now.mRunnerCount = situation.mRunnerCount;
    now.mPitcherFatigue = fieldingPitcherFatigue(*root);
    now.mSeasonMode = setup.mGameMode == GameMode::Season;
    const int32_t homeLead = int32_t(situation.mHomeRuns) - int32_t(situation.mAwayRuns);
    // The home team pitches in the top half, so its lead is taken as it is, and negated in the
    // bottom half. At 12 to 1 for the home side this gives 11 in the top, enough for
    // kDominatingLead, and -11 in the bottom.
    now.mPitchingLead = situation.mTopHalf ? homeLead : -homeLead;
    std::vector<help::TipRequest> tips;
    help::playStartingTips(now, mSeen.mSeen, tips);
    requestTips(tips);
}

// Translates a predicted hit into the rules' own terms. A foul forecast rules out the fielder's
// tips, a home run forecast the runner's.
void InGameHelpOverlay::onHitPrediction(HitPredictionAvailable event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !event.prediction)
        return;
    help::HitSituation now;
    now.mRunner = runnerController();
    now.mFielder = fielderController();
    now.mInning = root->getSituation().mInning;
    now.mRunnerCount = root->getSituation().mRunnerCount;
    now.mFirstContact[0] = event.prediction->contactPoint.getX();
    now.mFirstContact[1] = event.prediction->contactPoint.getY();
    now.mFirstFlag = event.prediction->foulForecast;
    now.mHomeRun = event.prediction->homeRunForecast;
    // The throw target is used with its height, since the jumping and diving rule compares
    // distance with height.
    const Vectormath::Scalar::Aos::Vector3& target = root->getBall().mThrowTarget;
    now.mBallTarget[0] = target.getX();
    now.mBallTarget[1] = target.getY();
    now.mBallTarget[2] = target.getZ();
    std::vector<help::TipRequest> tips;
    help::hitPredictionTips(now, mSeen.mSeen, tips);
    requestTips(tips);
}

// Gathers the state when a fielder has the ball, for the throwing and relay tips.
void InGameHelpOverlay::onBallFielded(BallFielded event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateSituation& situation = root->getSituation();
    help::FieldedSituation now;
    now.mFielder = fielderController();
    now.mPosition = event.position;
    now.mOuts = situation.mOuts;
    now.mOutsThisPlay = situation.mOutsThisPlay;
    now.mRunnerListEntries = situation.mRunnerCount;
    now.mInning = situation.mInning;
    // Without a ball the position stays (0, 0), a distance of 0 m, so the relay tip is not asked
    // for.
    if (const Ball* ball = root->getBall().mBall) {
        const Vectormath::Scalar::Aos::Vector2 at = ball->getGroundPosition();
        now.mBallPosition[0] = at.getX();
        now.mBallPosition[1] = at.getY();
    }
    std::vector<help::TipRequest> tips;
    help::ballFieldedTips(now, mSeen.mSeen, tips);
    requestTips(tips);
}

// Counts pitches only while exactly one side is human. With two human sides or none the two
// answers are equal and the pitch is ignored.
void InGameHelpOverlay::onPitchPrediction(PitchPredictionAvailable event)
{
    if (!event.prediction || isBattingSideHuman() == isFieldingSideHuman())
        return;
    const float x = event.prediction->plateX;
    const float y = event.prediction->plateY;
    const uint32_t pitcher = pitcherController();
    // add comes first in the condition, so a pitch is recorded even if the story has been seen or
    // no user pitches. A pitch at (0.2, 0.2) is about 0.28 from the middle and counts as central;
    // one at (0.3, 0.1) is about 0.32 and does not.
    if (mPitchDistances.add(std::sqrt(x * x + y * y)) && pitcher && !mSeen.mSeen[19])
        requestTip({19, pitcher, 0.0f});
}

} // namespace Vornak::dov
