/*
 * Runs the credits screen: it fills a text window from markup, makes it as tall as its lines and
 * moves it upwards through a clip window on each simulation tick. The state finds its windows once
 * in setup, and the later steps work through those two pointers and do nothing when they are null.
 * Entering sizes and places the text before the tick is connected, and leaving disconnects it. The
 * opener passes in the return entity and the front-end flag, and that flag picks what happens to
 * the music on the way back.
 */
#include "game/screens/credits/CreditsScreen.h"

#include <cstdio>

#include <CEGUI/BasicRenderedStringParser.h>
#include <CEGUI/RenderedString.h>
#include <CEGUI/String.h>
#include <CEGUI/Window.h>
#include <CEGUI/UDim.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchHost.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/presentation/MusicFade.h"
#include "game/screens/credits/CreditsText.h"
#include "game/screens/credits/OpenCreditsScreen.h"
#include "game/screens/shared/FrontEndMusic.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sCreditsScreenClass,
                        Plinth::PCompiledClassDescriptor<CreditsScreen, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("CreditsScreen"));

namespace {

constexpr const char* kBackActions[] = {"NAVBACK", "NAVPROC"};
// The height of the markup's lines in pixels as the window draws them, unwrapped.
float markupTextHeight(const Gui::Window& window, const char* text)
{
    // Without a window or a font the height is 0, which sizeText takes as "not measurable" and
    // leaves the window's height alone.
    const CEGUI::Window* drawn = window.getWindow();
    if (!drawn || !drawn->getFont())
        return 0.0f;
    CEGUI::BasicRenderedStringParser parser;
    const CEGUI::RenderedString lines = parser.parse(CEGUI::String(text), drawn->getFont(), nullptr);
    float height = 0.0f;
    for (size_t line = 0; line < lines.getLineCount(); ++line)
        height += lines.getPixelSize(drawn, line).d_height;
    return height;
}

} // namespace

void CreditsScreen::CreditsScreenState::setup(StateMachineMenu& menu)
{
    // With no layout both window pointers stay null, and every later use of them checks for that.
    Gui::Layout* layout = layoutOf(menu, kLayoutName);
    if (!layout)
        return;
    mClip = layout->getWindow(kClipWindow);
    mText = layout->getWindow(kTextWindow);
    if (mText) {
        mText->setText(kCreditsText);
        mText->setWidth(CEGUI::UDim(1.0f, 0.0f));
    }
    sizeText();
    if (Gui::Window* build = layout->getWindow(kBuildLabel)) {
        char text[32];
        std::snprintf(text, sizeof text, "Build: %s", kBuildNumber);
        build->setText(text);
    }
}

void CreditsScreen::CreditsScreenState::sizeText()
{
    // The height is a share of the parent clip, so 1800 pixels of text in a 600 pixel clip gives a
    // scale of 3.0. Requiring both heights to be positive avoids a division by zero and also
    // proves mText is set.
    const float clipHeight = mClip ? mClip->getPixelSize().d_y.d_offset : 0.0f;
    const float textHeight = mText ? markupTextHeight(*mText, kCreditsText) : 0.0f;
    if (clipHeight > 0.0f && textHeight > 0.0f)
        mText->setHeight(CEGUI::UDim(textHeight / clipHeight, 0.0f));
}

void CreditsScreen::CreditsScreenState::placeTextBelowClip()
{
    // A vertical scale of 1.0 puts the text's top edge exactly on the clip's bottom edge.
    if (mText)
        mText->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(1.0f, 0.0f)));
}

Plinth::PResult CreditsScreen::CreditsScreenState::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = State::enter(menu, time_s))
        return result;
    // The clip has its size once the layout shows.
    sizeText();
    placeTextBelowClip();
    if (Game::SimulationComponent* component = componentOf<Game::SimulationComponent>(menu)) {
        // Disconnecting first keeps a single connection if the state is entered again; a second
        // one would double the scroll speed.
        component->disconnectTick(&CreditsScreenState::scrollCredits, this);
        component->connectEveryTick(&CreditsScreenState::scrollCredits, this);
    }
    requestFrontEndMusic(kCreditsMusic, kMusicFade_s);
    return Plinth::PE_OK;
}

Plinth::PResult CreditsScreen::CreditsScreenState::exit(StateMachineMenu& menu, float& time_s)
{
    // The tick holds a raw pointer to this state, so it must not stay connected once the state is
    // left.
    if (Game::SimulationComponent* component = componentOf<Game::SimulationComponent>(menu))
        component->disconnectTick(&CreditsScreenState::scrollCredits, this);
    return State::exit(menu, time_s);
}

void CreditsScreen::CreditsScreenState::scrollCredits(float elapsed_s)
{
    if (!mText || !mClip)
        return;
    CEGUI::UVector2 position;
    mText->getPosition(position);
    const float clipHeight = mClip->getPixelSize().d_y.d_offset;
    // The position is turned into pixels to compare it with the text's pixel height: at scale -3.0
    // in a 600 pixel clip the top is at -1800, so text 1800 pixels high restarts just after that.
    const float top = position.d_y.d_scale * clipHeight + position.d_y.d_offset;
    // Gone above the clip's top: again from below.
    if (top + mText->getPixelSize().d_y.d_offset < 0.0f) {
        placeTextBelowClip();
        return;
    }
    CEGUI::URect clipArea;
    mClip->getArea(clipArea);
    const float clipScale = clipArea.d_max.d_y.d_scale - clipArea.d_min.d_y.d_scale;
    position.d_x = CEGUI::UDim(0.0f, 0.0f);
    // Smaller values lie higher up, so the step is subtracted, and it grows with the elapsed time.
    // With a clipScale of 1.0, half a second takes the scale from 1.0 to 0.9375.
    position.d_y.d_scale -= clipScale * kScrollRate * elapsed_s;
    mText->setPosition(position);
}

CreditsScreen::CreditsScreen() { mCurrentState = &mState; }

void CreditsScreen::initialise()
{
    StateMachineMenu::initialise();
    mState.setup(*this);
    mCurrentState = &mState;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        for (const char* action : kBackActions) {
            Event::ConnectionHandle binding;
            // Only bindings that connected are kept; an action that fails to connect is left out
            // without stopping the set-up.
            if (Game::InputBinding::connect(*input, binding, action, Input::kInputPressed, nullptr,
                                            &CreditsScreen::onBackAction, this) == Plinth::PE_OK)
                mState.mStateConnections.add(binding);
        }
    }
}

void CreditsScreen::onBackAction(const Input::DeviceEvent*) { goBack(*this); }

Plinth::PResult CreditsScreen::runOwnBackSteps(bool& closeNow)
{
    closeNow = true;
    if (mFrontEnd)
        requestFrontEndMusic(kFrontEndMusic, kMusicFade_s);
    else if (MusicFade* music = getMatchMusic())
        music->stop();
    return Plinth::PE_OK;
}

void CreditsScreen::setReturn(Plinth::PEntity* returnEntity, bool frontEnd)
{
    mReturnEntity = returnEntity;
    mFrontEnd = frontEnd;
}

Plinth::PResult openCreditsScreen(StateMachineMenu* caller, bool frontEnd)
{
    if (!caller)
        return Plinth::PE_INVALID_ARGUMENT;
    // The lambda captures by reference, so it has to run before this function returns. It also
    // dereferences the caller, hence the null check above.
    return openScreen<CreditsScreen>(caller, CreditsScreen::kEntityName,
                                     [&](CreditsScreen& screen, ActivationCondition*& condition) {
                                         condition = nullptr;
                                         screen.setReturn(entityOf(*caller), frontEnd);
                                         return Plinth::PE_OK;
                                     });
}

} // namespace Vornak::dov
