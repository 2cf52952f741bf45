#pragma once
// A screen with a visible and a hidden panel, and animation definitions for them, loaded into the
// GUI over CEGUI's null renderer through an animation library.
#include <gtest/gtest.h>

#include <string>

#include <CEGUI/AnimationManager.h>

#include "engine/testsupport/CapturingSink.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationLibrary.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/tests/GuiLayerFixture.h"

namespace Vornak::Gui::Testing {

// Fade: 2 s, alpha 0 to 1. Slide: 1 s, from "OffScreenLeft" back to the laid-out position.
// Spin: 1 s, looping. Mixed: an absolute alpha and a relative position, 0.5 s.
inline const std::string kAnimations = R"(<?xml version="1.0" ?>
<Animations>
    <AnimationDefinition name="Fade" duration="2" replayMode="once">
        <Affector property="Alpha" interpolator="float">
            <KeyFrame position="0" value="0"/>
            <KeyFrame position="2" value="1"/>
        </Affector>
    </AnimationDefinition>
    <AnimationDefinition name="Slide" duration="1" replayMode="once">
        <Affector property="Position" interpolator="UVector2" applicationMethod="relative">
            <KeyFrame position="0" sourceProperty="OffScreenLeft"/>
            <KeyFrame position="1" value="{{0,0},{0,0}}"/>
        </Affector>
    </AnimationDefinition>
    <AnimationDefinition name="Spin" duration="1" replayMode="loop">
        <Affector property="Alpha" interpolator="float">
            <KeyFrame position="0" value="1"/>
            <KeyFrame position="1" value="0.5"/>
        </Affector>
    </AnimationDefinition>
    <AnimationDefinition name="Mixed" duration="0.5" replayMode="once">
        <Affector property="Alpha" interpolator="float">
            <KeyFrame position="0" value="0.25"/>
            <KeyFrame position="0.5" value="1"/>
        </Affector>
        <Affector property="Position" interpolator="UVector2" applicationMethod="relative">
            <KeyFrame position="0" value="{{0.5,0},{0,0}}"/>
            <KeyFrame position="0.5" value="{{0,0},{0,0}}"/>
        </Affector>
    </AnimationDefinition>
</Animations>
)";

inline const std::string kScreenLayout = R"(<?xml version="1.0" ?>
<GUILayout version="4">
    <Window type="DefaultWindow" name="Screen">
        <Property name="Area" value="{{0,0},{0,0},{1,0},{1,0}}"/>
        <Window type="DefaultWindow" name="Panel">
            <Property name="Area" value="{{0.25,0},{0.25,0},{0.75,0},{0.5,0}}"/>
        </Window>
        <Window type="DefaultWindow" name="Hidden">
            <Property name="Area" value="{{0,0},{0,0},{0.5,0},{0.5,0}}"/>
            <Property name="Visible" value="false"/>
        </Window>
    </Window>
</GUILayout>
)";

class AnimationFixture : public ::testing::Test {
protected:
    AnimationFixture()
    {
        mFiles.publish("Screen.anims", kAnimations);
        mFiles.publish("Screen.layout", kScreenLayout);
        mLibrary.addAnimationDefinition("Screen.anims");
        mLibrary.loadDefinitions();
        mLayout.mLayoutName.set("Screen.layout");
        EXPECT_EQ(mLayout.load(), Plinth::PE_OK);
        guiRoot().addChild(mLayout.getRootWindow());
    }
    ~AnimationFixture() override { mLayout.unload(); }

    Window& panel() { return *mLayout.findWindow("Screen/Panel"); }
    Animation& animation(const char* name) { return *panel().getAnimation(name); }

    size_t errorCount(const std::string& text) const
    {
        size_t count = 0;
        for (const Plinth::Testing::ReportedLine& line : mSink.m_lines)
            count += line.channel == 3 && line.text.find(text) != std::string::npos;
        return count;
    }

    std::string errors() const
    {
        std::string text;
        for (const Plinth::Testing::ReportedLine& line : mSink.m_lines)
            text += line.channel == 3 ? line.text : "";
        return text;
    }

    // CEGUI's own clock: what the GUI context's update gives it after the stories.
    static void pulse(float seconds) { CEGUI::AnimationManager::getSingleton().autoStepInstances(seconds); }

    Plinth::Testing::CapturingSink mSink;
    GuiFiles mFiles;
    AnimationLibrary mLibrary;
    Layout mLayout;
};

} // namespace Vornak::Gui::Testing
