#pragma once
// What the menus' tests share: CEGUI over its null renderer with the UI animations the menus
// name, layouts written from small window trees, stories built entry by entry, a menu entity
// (name, activateable, input and GUI components, a simulation component hosting the test's
// logic) stepped on its timers and stories, and an application for the game world.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "application/Application.h"
#include "base/PendingDispatchQueue.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/PNameComponent.h"
#include "game/ActivateableComponent.h"
#include "game/SimulationComponent.h"
#include "game/gui/AnimationLibrary.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/InputComponent.h"

namespace Vornak::dov::Testing {

inline constexpr float kFrame_s = 1.0f / 60.0f;

// A window of the layout file format; `inside` holds its properties and children.
inline std::string window(const std::string& name, const std::string& inside = "", bool visible = true)
{
    return "<Window type=\"DefaultWindow\" name=\"" + name + "\">" +
           (visible ? "" : "<Property name=\"Visible\" value=\"false\"/>") + inside + "</Window>";
}

// A pad prompt of the menus' test scheme (loadMenuTestsScheme): the game's button with the glyph
// button's properties and its glyph's window.
inline std::string glyphButton(const std::string& name, const std::string& inside = "")
{
    return "<Window type=\"MenuTests/Button\" name=\"" + name + "\">" +
           window("__auto_buttonimage") + inside + "</Window>";
}

inline std::string layoutFile(const std::string& windows)
{
    return "<?xml version=\"1.0\" ?><GUILayout version=\"4\">" + windows + "</GUILayout>";
}

// The UI animations the menus start by name, and "Fade" and "FadeOut" (1 s each, alpha 0 to 1 and
// 1 to 0) for the tests' stories; defined once per program, after CEGUI starts.
class MenuAnimations : public ::testing::Environment {
public:
    void SetUp() override
    {
        auto fade = [](const char* name, const char* from, const char* to, const char* length) {
            return std::string("<AnimationDefinition name=\"") + name + "\" duration=\"" + length +
                   "\" replayMode=\"once\"><Affector property=\"Alpha\" interpolator=\"float\">"
                   "<KeyFrame position=\"0\" value=\"" + from + "\"/><KeyFrame position=\"" + length +
                   "\" value=\"" + to + "\"/></Affector></AnimationDefinition>";
        };
        mFiles = std::make_unique<Gui::Testing::GuiFiles>();
        mFiles->publish("MenuTests.anims",
                        "<?xml version=\"1.0\" ?><Animations>" + fade("Fade", "0", "1", "1") +
                            fade("FadeOut", "1", "0", "1") + fade("BackgroundCycle", "0", "1", "1") +
                            fade("AlphaFade01", "0", "1", "1") + fade("AlphaFade10", "1", "0", "1") +
                            fade("BackgroundFenceSlide", "1", "1", "2") + fade("Alpha010", "0", "1", "2") +
                            "</Animations>");
        mLibrary = std::make_unique<Gui::AnimationLibrary>();
        mLibrary->addAnimationDefinition("MenuTests.anims");
        mLibrary->loadDefinitions();
    }
    // Before CEGUI stops.
    void TearDown() override
    {
        mLibrary.reset();
        mFiles.reset();
    }

private:
    std::unique_ptr<Gui::Testing::GuiFiles> mFiles;
    std::unique_ptr<Gui::AnimationLibrary> mLibrary;
};

inline MenuAnimations* const g_menuAnimations =
    static_cast<MenuAnimations*>(::testing::AddGlobalTestEnvironment(new MenuAnimations));

// The studio's application, for the game world and the world's cluster.
class TestMenuApplication final : public Application::Application {
public:
    TestMenuApplication() : Application(nullptr, nullptr, nullptr) {}
    const char* getProductName() const override { return "TEST"; }
};

struct StoryEntry {
    const char* mWindow;
    const char* mAnimation;
    float mStart_s;
    float mDuration_s;
};

// An entity as the menus find theirs: named (unless the name is null), with an activateable
// component, an input component, a GUI component holding the layouts (file name, text; each
// root placed under the GUI's root) and the stories added to it, and a simulation component
// hosting the logic the test made. The layout files are published by name while the entity
// lives: entities alive together give one file name one text.
class MenuEntity {
public:
    struct LayoutText {
        std::string mFile;
        std::string mText;
    };

    explicit MenuEntity(const char* name, std::initializer_list<LayoutText> layouts = {})
        : mName(Plinth::getClassDescriptorFor<Plinth::PNameComponent>())
    {
        EXPECT_EQ(mCollection.mLayouts.resize(uint32_t(layouts.size())), Plinth::PE_OK);
        uint32_t index = 0;
        for (const LayoutText& layout : layouts) {
            mFiles.publish(layout.mFile, layout.mText);
            Gui::Layout& loaded = *mLayouts.emplace_back(std::make_unique<Gui::Layout>());
            loaded.mLayoutName.set(layout.mFile.c_str());
            EXPECT_EQ(loaded.load(), Plinth::PE_OK) << layout.mFile;
            if (loaded.getRootWindow())
                Gui::Testing::guiRoot().addChild(loaded.getRootWindow());
            mCollection.mLayouts[index++] = &loaded;
        }
        mGui.mLayouts = &mCollection;
        mGui.mAnimationStoryInstances = &mStories;
        mStories.bindInstances(mStoryQueue, nullptr);
        for (Plinth::PComponent* component :
             std::initializer_list<Plinth::PComponent*>{&mGui, &mInput, &mActivateable, &mSimulation})
            EXPECT_EQ(mEntity.addComponent(*component), Plinth::PE_OK);
        if (name) {
            EXPECT_EQ(mName.setName(name), Plinth::PE_OK);
            EXPECT_EQ(mEntity.addComponent(mName), Plinth::PE_OK);
        }
    }
    ~MenuEntity()
    {
        for (const std::unique_ptr<Gui::AnimationStoryInstance>& instance : mInstances)
            instance->release();
    }
    MenuEntity(const MenuEntity&) = delete;
    MenuEntity& operator=(const MenuEntity&) = delete;

    // A story of the entity's GUI component, its entries on the windows of whichever layout it
    // is bound to.
    Gui::AnimationStoryInstance& addStory(const char* name, std::initializer_list<StoryEntry> entries)
    {
        Gui::AnimationStory& story = *mStoryObjects.emplace_back(std::make_unique<Gui::AnimationStory>());
        for (const StoryEntry& data : entries) {
            Gui::AnimationStoryEntry& entry = *mEntries.emplace_back(std::make_unique<Gui::AnimationStoryEntry>());
            entry.setTargetWindow(data.mWindow);
            entry.setTargetAnimation(data.mAnimation);
            entry.setStartTimeS(data.mStart_s);
            entry.setDurationTimeS(data.mDuration_s);
            story.addEntry(&entry);
        }
        Gui::AnimationStoryInstance& instance =
            *mInstances.emplace_back(std::make_unique<Gui::AnimationStoryInstance>(&story));
        instance.bind(mStoryQueue, nullptr);
        EXPECT_EQ(mStories.addAnimationStoryInstance(&instance, name), Plinth::PE_OK);
        return instance;
    }
    // A story of one "Fade" entry on the window lasting `seconds`.
    Gui::AnimationStoryInstance& addTimedStory(const char* name, const char* windowName, float seconds)
    {
        return addStory(name, {{windowName, "Fade", 0.0f, seconds}});
    }

    // The logic joins the simulation component, which initialises it (its entity switched off,
    // as the world leaves an entity that is not active on add).
    template <class Logic>
    Logic& start(Logic& logic)
    {
        EXPECT_EQ(mSimulation.setLogic(logic), Plinth::PE_OK);
        mSimulation.attachLogic(mCluster, &mEventQueue);
        mSimulation.tryInitialise();
        return logic;
    }

    // One frame of the entity's timers.
    void step(float seconds = kFrame_s) { mSimulation.tickTimers(seconds); }
    // The completions of the entity's stories that ended are told.
    void dispatchStories() { mStoryQueue.dispatchAll(); }

    Gui::Layout* layout(const char* name) const { return mGui.getLayout(name); }
    bool isShown(const char* layoutName) const
    {
        const Gui::Layout* found = layout(layoutName);
        return found && found->getRootWindow() && found->getRootWindow()->isVisible();
    }

    Plinth::PEntity& entity() { return mEntity; }
    Game::ActivateableComponent& activateable() { return mActivateable; }
    Game::SimulationComponent& simulation() { return mSimulation; }
    Game::InputComponent& input() { return mInput; }
    Game::GuiComponent& gui() { return mGui; }

private:
    Gui::Testing::GuiFiles mFiles;
    std::vector<std::unique_ptr<Gui::Layout>> mLayouts;
    Gui::LayoutCollection mCollection;
    Event::PendingDispatchQueue mStoryQueue;
    Event::PendingDispatchQueue mEventQueue;
    std::vector<std::unique_ptr<Gui::AnimationStory>> mStoryObjects;
    std::vector<std::unique_ptr<Gui::AnimationStoryEntry>> mEntries;
    std::vector<std::unique_ptr<Gui::AnimationStoryInstance>> mInstances;
    Gui::AnimationStoryInstanceSet mStories;
    Plinth::PEntity mEntity;
    Plinth::PNameComponent mName;
    Game::GuiComponent mGui;
    Game::InputComponent mInput;
    Game::ActivateableComponent mActivateable;
    Game::SimulationComponent mSimulation;
    // Holds nothing of the entity's; the logic is the test's.
    Plinth::PCluster mCluster;
};

// Frames of the entities' timers, each entity stepped in the order given.
inline void runFrames(int frames, std::initializer_list<MenuEntity*> entities)
{
    for (int frame = 0; frame < frames; ++frame) {
        for (MenuEntity* entity : entities)
            entity->step();
    }
}

// Frames as the game runs them with the stories: every active story advances, each entity hears
// its stories that ended, then its timers step.
inline void playFrames(int frames, std::initializer_list<MenuEntity*> entities)
{
    for (int frame = 0; frame < frames; ++frame) {
        Gui::AnimationStoryInstance::updateActiveInstances(kFrame_s);
        for (MenuEntity* entity : entities) {
            entity->dispatchStories();
            entity->step();
        }
    }
}

} // namespace Vornak::dov::Testing
