#pragma once
// The menus' tests: a host that records every interface sound and answers with the test's own
// users and their changes (or those of an input test world, whose pads it reads), held keys, its
// events, a recording input-layer stack, its object cluster and the save loads and saves it was
// asked for (installed for its lifetime), and a layout loaded from window markup over the
// null-renderer GUI, with a scheme of the widget types the menus' layouts use (their properties
// only, no imagery) and the animation definitions the widgets play, each a second long.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <CEGUI/AnimationManager.h>
#include <CEGUI/SchemeManager.h>

#include "base/TimedParam.h"
#include "engine/core/world/PCluster.h"
#include "game/ObjectIterators.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/InputOwner.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/testsupport/InputLayerRecorder.h"
#include "game/testsupport/InputTestWorld.h"
#include "game/world/WorldServices.h"

namespace Vornak::dov::Testing {

class RecordingAudio final : public Game::WorldAudio {
public:
    void playSoundEvent(int32_t eventIndex) override { mSounds.push_back(eventIndex); }
    std::vector<int32_t> take() { return std::exchange(mSounds, {}); }

private:
    std::vector<int32_t> mSounds;
};

class MenuTestHost final : public MenuHost {
public:
    MenuTestHost() { installMenuHost(this); }
    ~MenuTestHost() override { installMenuHost(nullptr); }
    MenuTestHost(const MenuTestHost&) = delete;
    MenuTestHost& operator=(const MenuTestHost&) = delete;

    Game::WorldAudio* getAudio() override { return &mAudio; }
    void getActiveUsers(Input::InputOwnerList::Users& out) override
    {
        if (mWorld) {
            mWorld->mUsers.getActiveLocalUsers(out);
            return;
        }
        for (const std::unique_ptr<Input::InputOwner>& user : mUsers)
            if (user->mJoined)
                out.add(user.get());
        for (Input::InputOwner* user : mListedUsers)
            out.add(user);
    }
    void getLocalUsers(Input::InputOwnerList::Users& out) override
    {
        if (mWorld) {
            for (uint32_t index = 0; index < mWorld->mUsers.getUserCount(); ++index)
                out.add(mWorld->mUsers.getUser(index));
            return;
        }
        for (const std::unique_ptr<Input::InputOwner>& user : mUsers)
            out.add(user.get());
        for (Input::InputOwner* user : mListedUsers)
            out.add(user);
    }
    Event::ImmediateSource<Input::InputOwner*>* getLocalUserSource(LocalUserChange change) override
    {
        return mWorld ? &localUserSource(mWorld->mUsers, change) : &mUserSources[size_t(change)];
    }
    bool isKeyHeld(int32_t keyCode, uint32_t keyboard) override { return keyboard == 0 && mHeldKeys.count(keyCode); }
    // The attached world's pads as the device layer leaves their states: a button counts at any
    // level above 0.
    bool isPadButtonDown(int32_t button, uint32_t device) override
    {
        constexpr int32_t kFirst = Plinth::PFramework::PInputPadState::kFirstButtonChannel;
        if (!mWorld || device >= Plinth::PFramework::PInputDeviceStates::kPadCount || button < kFirst ||
            button >= kFirst + int32_t(Plinth::PFramework::PInputPadState::kButtonCount))
            return false;
        const Plinth::PFramework::PInputPadState& pad = mWorld->mDevices.m_states.m_pads[device];
        return pad.m_connected && pad.m_buttons[button - kFirst] > 0.0f;
    }
    bool isKeyboardUser(const Input::InputOwner*) override { return mKeyboardUsers; }
    Event::ImmediateSource<bool>* getDisplayResizedSource() override { return &mDisplayResized; }
    Event::ImmediateSource<Game::World::LoadingScreenUnloadedEventArgs*>* getLoadingScreenUnloadedSource() override
    {
        return &mLoadingScreenUnloaded;
    }
    Game::InputLayerStack* getInputLayers() override { return &mLayers; }
    Plinth::PCluster* getObjectCluster() override { return &mObjects; }
    void requestSaveDataLoad(uint32_t tag) override { mSaveDataLoads.push_back(tag); }
    Plinth::PResult requestDatabaseSave() override
    {
        ++mSaveRequests;
        return mSaveResult;
    }
    Event::ImmediateSource<bool>* getSaveFinishedSource() override { return &mSaveFinished; }
    const Game::DbDescriptor* getSaveDatabase() override { return mSaveDatabase; }

    // The world's local users, their changes and its pads stand for the game's from now on; null
    // gives the test's own users back.
    void attach(Input::Testing::InputTestWorld* world) { mWorld = world; }
    // A joined user of the pad (or Input::InputOwner::kKeyboardAndMouse), without a world attached.
    Input::InputOwner& addUser(int32_t padIndex)
    {
        auto& user = *mUsers.emplace_back(std::make_unique<Input::InputOwner>());
        user.mPadIndex = padIndex;
        user.mJoined = true;
        return user;
    }
    std::vector<int32_t> takeSounds() { return mAudio.take(); }
    // As the game tells the menus what happened to a user.
    void raise(LocalUserChange change, Input::InputOwner& user) { mUserSources[size_t(change)].raise(&user); }
    // As the application steps the world's timed parameters.
    void stepTimedParameters(float seconds)
    {
        for (Game::ClusterObjectIterator<TimedParam> parameter(mObjects); parameter; parameter.next())
            parameter->update(seconds);
    }

    std::set<int32_t> mHeldKeys;
    // Every user plays on the keyboard and mouse.
    bool mKeyboardUsers = false;
    Event::ImmediateSource<bool> mDisplayResized;
    // Users of another mapping (an input test world's, whose router knows them), listed after the
    // host's own.
    std::vector<Input::InputOwner*> mListedUsers;
    Event::ImmediateSource<Game::World::LoadingScreenUnloadedEventArgs*> mLoadingScreenUnloaded;
    InputLayerRecorder mLayers;
    // The save database's loads by tag and the saves asked for; a save answers mSaveResult, and the
    // test tells how it ended through mSaveFinished.
    std::vector<uint32_t> mSaveDataLoads;
    int32_t mSaveRequests = 0;
    Plinth::PResult mSaveResult = Plinth::PE_OK;
    // The save the screens read; none unless the test gives one.
    const Game::DbDescriptor* mSaveDatabase = nullptr;
    Event::ImmediateSource<bool> mSaveFinished;

private:
    RecordingAudio mAudio;
    std::vector<std::unique_ptr<Input::InputOwner>> mUsers;
    Event::ImmediateSource<Input::InputOwner*> mUserSources[4];
    Input::Testing::InputTestWorld* mWorld = nullptr;
    Plinth::PCluster mObjects;
};

// One window of layout markup: its type, name, area and what it holds.
inline std::string window(const std::string& type, const std::string& name, const std::string& area,
                          const std::string& inside = "")
{
    return "<Window type=\"" + type + "\" name=\"" + name + "\"><Property name=\"Area\" value=\"" + area + "\"/>" +
           inside + "</Window>";
}

inline std::string property(const std::string& name, const std::string& value)
{
    return "<Property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// The widgets' animations, loaded once per CEGUI start: each changes the window's alpha over one
// second, so that a test steps it to its end in GUI time.
inline void defineWidgetAnimations()
{
    CEGUI::AnimationManager& animations = CEGUI::AnimationManager::getSingleton();
    std::string definitions;
    for (const char* name : {"ButtonControlButtonPushed", "ArrowAnim", "AlphaFadeIn", "AlphaFadeOut",
                             "SpinnerControlArrowLeft", "SpinnerControlArrowRight", "SpinnerControlArrowUp",
                             "SpinnerControlArrowDown", "ZRattle"}) {
        if (animations.isAnimationPresent(name))
            continue;
        const bool fadeOut = std::string(name) == "AlphaFadeOut";
        definitions += std::string("<AnimationDefinition name=\"") + name +
                       "\" duration=\"1\" replayMode=\"once\"><Affector property=\"Alpha\" interpolator=\"float\">"
                       "<KeyFrame position=\"0\" value=\"" + (fadeOut ? "1" : "0") + "\"/>"
                       "<KeyFrame position=\"1\" value=\"" + (fadeOut ? "0" : "1") + "\"/></Affector>"
                       "</AnimationDefinition>";
    }
    if (!definitions.empty())
        animations.loadAnimationsFromString("<?xml version=\"1.0\" ?><Animations>" + definitions + "</Animations>");
}

// The area that fills the parent, in Falagard's markup.
inline const std::string kWholeArea =
    "<Area><Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\"/></Dim><Dim type=\"TopEdge\"><AbsoluteDim value=\"0\"/>"
    "</Dim><Dim type=\"Width\"><UnifiedDim scale=\"1\" type=\"Width\"/></Dim><Dim type=\"Height\">"
    "<UnifiedDim scale=\"1\" type=\"Height\"/></Dim></Area>";

// A look of string properties with its states.
inline std::string widgetLook(const std::string& name, std::initializer_list<const char*> properties,
                              const std::string& inside = "",
                              std::initializer_list<const char*> states = {"Enabled", "Disabled"})
{
    std::string look = "<WidgetLook name=\"" + name + "\">";
    for (const char* property : properties)
        look += std::string("<PropertyDefinition name=\"") + property + "\" initialValue=\"\" type=\"String\"/>";
    look += inside;
    for (const char* state : states)
        look += std::string("<StateImagery name=\"") + state + "\"/>";
    return look + "</WidgetLook>";
}

inline std::string buttonLook(const std::string& name, std::initializer_list<const char*> properties)
{
    return widgetLook(name, properties, "", {"Normal", "Hover", "Pushed", "PushedOff", "Disabled"});
}

inline std::string namedArea(const std::string& name)
{
    return "<NamedArea name=\"" + name + "\">" + kWholeArea + "</NamedArea>";
}

inline std::string childWidget(const std::string& type, const std::string& suffix)
{
    return "<Child type=\"" + type + "\" nameSuffix=\"" + suffix + "\">" + kWholeArea + "</Child>";
}

inline std::string scrollbarLook(const std::string& name, const std::string& orientation)
{
    return widgetLook(name, {},
                      orientation + namedArea("ThumbTrackArea") +
                          childWidget("MenuTests/Thumb", "__auto_thumb__") +
                          childWidget("CEGUI/PushButton", "__auto_incbtn__") +
                          childWidget("CEGUI/PushButton", "__auto_decbtn__"));
}

// "MenuTests/Button": the game's button with the glyph button's properties; "MenuTests/GlowButton"
// also names a hover effect; "MenuTests/Panel": the images, colours and texts of carousel slots,
// tab bars and selection boxes; "MenuTests/Spinner": a spinner's coloured text; "MenuTests/List": a
// multi-column list with its scrollbars and the segments of its columns' header; "MenuTests/Editbox":
// an edit box.
inline const std::string kMenuTestsLook =
    "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
    buttonLook("MenuTests/Button", {"BGColor", "ButtonImage", "IconAspectRatio", "ButtonLabel"}) +
    buttonLook("MenuTests/GlowButton", {"HoverRenderEffect"}) + buttonLook("MenuTests/Thumb", {}) +
    widgetLook("MenuTests/Panel",
               {"Image", "Overlay", "ImageColours", "BackgroundColours", "SelectedColor", "MouseHoverColor"}) +
    widgetLook("MenuTests/Spinner", {"TextColours"}) +
    scrollbarLook("MenuTests/VertScrollbar", "<Property name=\"VerticalScrollbar\" value=\"true\"/>") +
    scrollbarLook("MenuTests/HorzScrollbar", "") +
    widgetLook("MenuTests/ListHeaderSegment", {}, "",
               {"Normal", "Hover", "SplitterHover", "DragGhost", "AscendingSortIcon", "DescendingSortIcon",
                "GhostAscendingSortIcon", "GhostDescendingSortIcon", "Disabled"}) +
    widgetLook("MenuTests/ListHeader", {},
               "<Property name=\"SegmentWidgetType\" value=\"MenuTests/ListHeaderSegment\"/>") +
    widgetLook("MenuTests/List", {},
               namedArea("ItemRenderingArea") + childWidget("MenuTests/VertScrollbar", "__auto_vscrollbar__") +
                   childWidget("MenuTests/HorzScrollbar", "__auto_hscrollbar__") +
                   childWidget("MenuTests/ListHeader", "__auto_listheader__")) +
    widgetLook("MenuTests/Editbox", {}, namedArea("TextArea") + "<ImagerySection name=\"Caret\"/>",
               {"Enabled", "ReadOnly", "Disabled", "ActiveSelection", "InactiveSelection"}) +
    "</Falagard>";

inline std::string falagardMapping(const char* type, const char* target, const char* renderer)
{
    return std::string("<FalagardMapping windowType=\"") + type + "\" targetType=\"" + target + "\" renderer=\"" +
           renderer + "\" lookNFeel=\"" + type + "\"/>";
}

inline const std::string kMenuTestsScheme =
    "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"MenuTests\">"
    "<LookNFeel filename=\"MenuTests.looknfeel\"/><WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
    falagardMapping("MenuTests/Button", "Vornak/GameButton", "Core/Button") +
    falagardMapping("MenuTests/GlowButton", "Vornak/GameButton", "Core/Button") +
    falagardMapping("MenuTests/Thumb", "CEGUI/Thumb", "Core/Button") +
    falagardMapping("MenuTests/Panel", "DefaultWindow", "Core/Default") +
    falagardMapping("MenuTests/Spinner", "DefaultWindow", "Core/Default") +
    falagardMapping("MenuTests/VertScrollbar", "CEGUI/Scrollbar", "Core/Scrollbar") +
    falagardMapping("MenuTests/HorzScrollbar", "CEGUI/Scrollbar", "Core/Scrollbar") +
    falagardMapping("MenuTests/ListHeaderSegment", "CEGUI/ListHeaderSegment", "Core/ListHeaderSegment") +
    falagardMapping("MenuTests/ListHeader", "CEGUI/ListHeader", "Core/ListHeader") +
    falagardMapping("MenuTests/List", "CEGUI/MultiColumnList", "Core/MultiColumnList") +
    falagardMapping("MenuTests/Editbox", "CEGUI/Editbox", "Core/Editbox") + "</GUIScheme>";

// The scheme and the widgets' animations, for layouts of the menus' widget types; once per CEGUI
// start, later calls change nothing.
inline void loadMenuTestsScheme()
{
    defineWidgetAnimations();
    Gui::Testing::GuiFiles files;
    files.publish("MenuTests.scheme", kMenuTestsScheme);
    files.publish("MenuTests.looknfeel", kMenuTestsLook);
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("MenuTests.scheme", "", CEGUI::XREA_RETURN);
              }),
              Plinth::PE_OK);
}

// A left press and release at the point, as the message hook injects them. Clicks come far apart
// in GUI time, so CEGUI never takes two for a double click.
inline void clickAt(float x, float y)
{
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.injectTimePulse(1.0f);
    context.injectMousePosition(x, y);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
}

inline void pointerAt(float x, float y)
{
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(x, y);
}

// GUI time passes for every running animation.
inline void stepGui(float seconds)
{
    CEGUI::System::getSingleton().injectTimePulse(seconds);
}

// A layout of one root window 1280 x 720 at the display's origin holding the markup, loaded and
// shown under the GUI's root.
class MenuLayout {
public:
    explicit MenuLayout(const std::string& windows, const std::string& name = "Menu")
    {
        loadMenuTestsScheme();
        mFiles.publish(name + ".layout", "<?xml version=\"1.0\" ?><GUILayout version=\"4\">" +
                                             window("DefaultWindow", name, "{{0,0},{0,0},{0,1280},{0,720}}", windows) +
                                             "</GUILayout>");
        mLayout.mLayoutName.set((name + ".layout").c_str());
        EXPECT_EQ(mLayout.load(), Plinth::PE_OK);
        if (mLayout.getRootWindow())
            Gui::Testing::guiRoot().addChild(mLayout.getRootWindow());
    }

    Gui::Layout& layout() { return mLayout; }
    CEGUI::Window* cegui(const char* name) { return mLayout.getWindow(name)->getWindow(); }

private:
    Gui::Testing::GuiFiles mFiles;
    Gui::Layout mLayout;
};

} // namespace Vornak::dov::Testing
