/*
 * Drives the start menu with a single state and one shared value, the hovered index of mItems.
 * initialise() wires the buttons, the arrow and the confirm binding; the state's enter() then sets
 * up what is seen and heard, and resumeConnections() puts the hover on a shown item. A chosen
 * button and the confirm action both end in onItemChosen(), which turns an index into the screen
 * to open.
 */
#include "game/screens/frontend/TitleMenu.h"

#include "application/Application.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/customize/OpenCustomizeTeamMenu.h"
#include "game/screens/frontend/ButtonHover.h"
#include "game/screens/help/OpenHelpOverlay.h"
#include "game/screens/locker/OpenProgressMenu.h"
#include "game/screens/options/OpenOptionsMenu.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/FrontEndMusic.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTitleMenuClass,
                        Plinth::PCompiledClassDescriptor<TitleMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("TitleMenu"));

namespace {

constexpr uint32_t kFirstHelpList = 0;

void fadeArrowOut(MenuArrow& arrow)
{
    if (arrow.mWindow)
        arrow.fadeOut();
}

} // namespace

Plinth::PResult TitleMenu::TitleMenuState::enter(StateMachineMenu& menu, float& time_s)
{
    auto& title = static_cast<TitleMenu&>(menu);
    // The arrow has no window when the layout or its arrow window was not found in initialise(),
    // so it is tested before each use here.
    if (title.mArrow.mWindow)
        title.mArrow.mWindow->setAlpha(0.0f);
    // One player leads the title: the first owner, when there is one.
    for (uint32_t count = title.getInputOwners().getCount(); count > 1; --count)
        title.setInputOwner(*title.getInputOwners()[count - 1], false);
    requestFrontEndMusic(kMusicTrack, kMusicFade_s);
    // The button array is indexed by Item, so the enum's order and kItemWindows must stay in step.
    Gui::Window* help = title.mItems.mWindows[uint32_t(Item::XboxHelp)];
    Gui::Window* exit = title.mItems.mWindows[uint32_t(Item::Exit)];
    if (help)
        help->hide();
    if (exit)
        exit->show();
    return State::enter(menu, time_s);
}

Plinth::PResult TitleMenu::TitleMenuState::finishClose(StateMachineMenu& menu)
{
    // The fade has to be started before the base closes the layout that the arrow sits in.
    fadeArrowOut(static_cast<TitleMenu&>(menu).mArrow);
    return State::finishClose(menu);
}

Plinth::PResult TitleMenu::TitleMenuState::resumeConnections(StateMachineMenu& menu)
{
    // The base call goes first so that the bindings are live before an item is hovered; its result
    // is returned whatever the hover does.
    const Plinth::PResult result = State::resumeConnections(menu);
    auto& title = static_cast<TitleMenu&>(menu);
    // The index survives from the last visit and may point at an item that has since been hidden.
    // With index 5, the pad help hidden by enter(), the step of +1 lands on 6, exit.
    if (isWindowShown(title.mItems.mWindows[title.mItems.mHoveredIndex]))
        hoverButton(title.mItems.mWindows[title.mItems.mHoveredIndex]);
    else
        title.stepSelection(1);
    return result;
}

TitleMenu::TitleMenu() { mCurrentState = &mTitleState; }

void TitleMenu::initialise()
{
    StateMachineMenu::initialise();
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName)) {
        // The array is given onItemChosen as its handler, and the arrow starts beside item 0. The
        // arrow becomes the highlight only when its set-up succeeds; otherwise the items work
        // without one.
        mItems.initialise(*layout, kItemWindows, &TitleMenu::onItemChosen, this, mConnections);
        if (mArrow.setUp(layout->findWindow(kArrowWindow), mItems.mWindows[0]) == Plinth::PE_OK)
            mItems.mHighlight = &mArrow;
    }
    Event::ConnectionHandle binding;
    // The binding joins the state's own connections, not mConnections, so that it is live only
    // while the state has its connections resumed. It is added only when the connect call
    // succeeds.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
        input && Game::InputBinding::connect(*input, binding, "NAVPROC", Input::kInputPressed, nullptr,
                                             &TitleMenu::onProceed, this) == Plinth::PE_OK)
        mTitleState.mStateConnections.add(binding);
}

Plinth::PResult TitleMenu::prepare() { return prepareFrontEndScreen(*this); }

void TitleMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    if (direction == NavigationDirection::Up)
        stepSelection(-1);
    else if (direction == NavigationDirection::Down)
        stepSelection(1);
}

void TitleMenu::stepSelection(int32_t step)
{
    uint32_t index = mItems.mHoveredIndex;
    // Tries the six other items at most and never tests the starting one, so the loop ends even
    // when nothing else is shown.
    for (uint32_t tried = 1; tried < kItemCount; ++tried) {
        // The step of -1 becomes the largest uint32_t, and the sum wraps back round: from 0, 0 + 7
        // - 1 gives 6. Adding kItemCount first is what makes this work, since the wrapped value
        // alone, modulo 7, would give 3. Going down from 6, 14 % 7 gives 0.
        index = (index + kItemCount + uint32_t(step)) % kItemCount;
        if (isWindowShown(mItems.mWindows[index])) {
            hoverButton(mItems.mWindows[index]);
            return;
        }
    }
}

void TitleMenu::onProceed(const Input::DeviceEvent* event)
{
    playInterfaceSound(kProceedSound);
    // The confirm action is turned into the event a button would send, with the hovered index, so
    // both ways of choosing share one handler. A missing device event leaves the user null.
    const ButtonEvent chosen{event ? event->mUser : nullptr, mItems.mHoveredIndex};
    onItemChosen(&chosen);
}

void TitleMenu::onItemChosen(const ButtonEvent* event)
{
    Input::InputOwner* user = event ? event->mUser : nullptr;
    // A null event counts as index 0, which is Play. An index beyond the enum matches no case and
    // does nothing.
    switch (Item(event ? event->mIndex : 0)) {
    case Item::Play:
        openMainMenuFrom(this);
        break;
    case Item::Customize:
        openCustomizeTeam(this, user, entityOf(*this));
        break;
    case Item::Options:
        openOptionsMenu(this, user, true);
        break;
    case Item::Progress:
        openProgressMenu(this, user);
        break;
    case Item::HowToPlay:
        openHelpOverlay(this, user, kFirstHelpList, true);
        break;
    case Item::XboxHelp:
        break;
    case Item::Exit:
        mExitQuestion.ask(user, entityOf(*this));
        break;
    }
}


} // namespace Vornak::dov
