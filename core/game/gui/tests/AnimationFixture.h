/*
 * Builds CEGUI animation XML from small string pieces and publishes it, with a screen layout,
 * under the file names the loaders ask for. The fixture's constructor loads the definitions, then
 * the layout, and hangs the screen under the GUI root; its destructor unloads the layout. Tests
 * look up windows and animations by name, move CEGUI's animation time by hand and read reported
 * errors from the sink.
 */
#pragma once
// A screen with a visible and a hidden panel, and animation definitions for them, loaded into the
// GUI over CEGUI's null renderer through an animation library.
#include <gtest/gtest.h>

#include <string>

#include <CEGUI/AnimationManager.h>

#include "game/gui/Animation.h"
#include "game/gui/AnimationLibrary.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/tests/GuiLayerFixture.h"

namespace Vornak::Gui::Testing {

// The pieces of a CEGUI animation file.
inline std::string keyFrame(const std::string& position, const std::string& value,
                            const std::string& attribute = "value")
{
    // The strings go into the XML unescaped, so they must not hold quotes or markup. With
    // "sourceProperty" as the attribute, the value names a window property that CEGUI reads the
    // key value from.
    return "<KeyFrame position=\"" + position + "\" " + attribute + "=\"" + value + "\"/>";
}

inline std::string affector(const std::string& property, const std::string& interpolator,
                            const std::string& keyFrames, bool relative = false)
{
    // Without an application method CEGUI sets the property to the animated value itself; a
    // relative affector adds it to the value the property had when the animation started.
    return "<Affector property=\"" + property + "\" interpolator=\"" + interpolator + "\"" +
           (relative ? " applicationMethod=\"relative\"" : "") + ">" + keyFrames + "</Affector>";
}

inline std::string definition(const std::string& name, const std::string& duration, const std::string& replayMode,
                              const std::string& affectors)
{
    return "<AnimationDefinition name=\"" + name + "\" duration=\"" + duration + "\" replayMode=\"" + replayMode +
           "\">" + affectors + "</AnimationDefinition>";
}

inline std::string animationsFile(const std::string& definitions)
{
    return "<?xml version=\"1.0\" ?><Animations>" + definitions + "</Animations>";
}

// Fade: 2 s, alpha 0 to 1. Slide: 1 s, from "OffScreenLeft" back to the laid-out position.
// Spin: 1 s, looping. Mixed: an absolute alpha and a relative position, 0.5 s.
inline const std::string kAnimations = animationsFile(
    definition("Fade", "2", "once", affector("Alpha", "float", keyFrame("0", "0") + keyFrame("2", "1"))) +
    definition("Slide", "1", "once",
               affector("Position", "UVector2",
                        keyFrame("0", "OffScreenLeft", "sourceProperty") + keyFrame("1", "{{0,0},{0,0}}"), true)) +
    definition("Spin", "1", "loop", affector("Alpha", "float", keyFrame("0", "1") + keyFrame("1", "0.5"))) +
    definition("Mixed", "0.5", "once",
               affector("Alpha", "float", keyFrame("0", "0.25") + keyFrame("0.5", "1")) +
                   affector("Position", "UVector2", keyFrame("0", "{{0.5,0},{0,0}}") + keyFrame("0.5", "{{0,0},{0,0}}"),
                            true)));

// Screen fills its parent, so on a screen 1280 pixels wide Panel runs from 320 to 960. The names
// give the paths the tests use, such as "Screen/Panel".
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
        // Both files are published before anything loads them, since the library and the layout
        // know them only by name.
        mFiles.publish("Screen.anims", kAnimations);
        mFiles.publish("Screen.layout", kScreenLayout);
        mLibrary.addAnimationDefinition("Screen.anims");
        mLibrary.loadDefinitions();
        mLayout.mLayoutName.set("Screen.layout");
        EXPECT_EQ(mLayout.load(), Plinth::PE_OK);
        guiRoot().addChild(mLayout.getRootWindow());
    }
    // Runs before the members are destroyed, while the library, the files and the sink still
    // exist.
    ~AnimationFixture() override { mLayout.unload(); }

    Window& panel() { return *mLayout.findWindow("Screen/Panel"); }
    // Both lookups are dereferenced unchecked, so the name must be one of the definitions above.
    Animation& animation(const char* name) { return *panel().getAnimation(name); }

    size_t errorCount(const std::string& text) const { return mSink.count(text); }
    std::string errors() const { return mSink.all(); }

    // CEGUI's own clock: what the GUI context's update gives it after the stories.
    static void pulse(float seconds) { CEGUI::AnimationManager::getSingleton().autoStepInstances(seconds); }

    // Declared first, so it is built before the files, library and layout and outlives them.
    ErrorSink mSink;
    GuiFiles mFiles;
    AnimationLibrary mLibrary;
    Layout mLayout;
};

} // namespace Vornak::Gui::Testing
