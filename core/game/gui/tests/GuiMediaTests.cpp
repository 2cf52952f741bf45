// The game's GUI clusters, as the build makes them, loaded into the GUI running over the engine
// renderer: the loading screen's windows, texts and tip imagery, and a button driven through the
// window-message hook.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <CEGUI/CEGUI.h>

#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/GuiInput.h"
#include "game/gui/GuiResources.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/tests/GuiTestEnvironment.h"

namespace Vornak::Gui {
namespace {

using Testing::GuiTestEnvironment;

class GuiMediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // What the game registers before it loads GUI clusters.
        Plinth::Testing::registerClusterReflection();
        constexpr Plinth::PClassRegistration kReferences[] = {Plinth::registration<Plinth::PAssetReference>,
                                                              Plinth::registration<Plinth::PAssetReferenceImport>};
        Plinth::registerClasses(kReferences);
        ASSERT_TRUE(registerGuiClasses());
        Plinth::PNamespace::initialiseClasses();
        for (const char* name : {"HarvoGui", "LoadingScreen", "GuiTests"})
            ASSERT_NO_FATAL_FAILURE(load(name));
    }
    static void TearDownTestSuite()
    {
        Plinth::PSerialization::PUtilitySerialization::instance().terminate();
        // Per-screen clusters before the static one whose assets they reference.
        while (!sClusters.empty())
            sClusters.pop_back();
    }

    static void load(const std::string& name)
    {
        std::ifstream file(std::string(HARVO_GUI_CLUSTER_FOLDER "/") + name + ".qz", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << name;
        auto cluster = std::make_unique<Plinth::PCluster>();
        Plinth::PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
        Plinth::Testing::CapturingSink sink;
        const Plinth::PResult read = Plinth::PSerialization::PBinary::readCluster(stream, *cluster);
        std::string reports;
        for (const Plinth::Testing::ReportedLine& line : sink.m_lines)
            reports += line.text;
        ASSERT_EQ(read, Plinth::PE_OK) << name << ": " << reports;
        ASSERT_EQ(Plinth::PCluster::resolveAssetReferences(*cluster), Plinth::PE_OK) << name;
        ASSERT_EQ(Plinth::PCluster::finishAssetReferences(*cluster), Plinth::PE_OK) << name;
        sClusters.push_back(std::move(cluster));
    }

    static Layout& layout(const char* name)
    {
        Layout* found = static_cast<Layout*>(findLayout(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // CEGUI's errors as logged: a missing image, file or window, or a locale it cannot parse under.
    std::string ceguiErrors() const
    {
        std::string errors;
        for (const Plinth::Testing::ReportedLine& line : mSink.m_lines)
            if (line.text.find("CEGUI Error: ") != std::string::npos)
                errors += line.text;
        return errors;
    }

    Plinth::Testing::CapturingSink mSink;
    static inline std::vector<std::unique_ptr<Plinth::PCluster>> sClusters;
};

TEST_F(GuiMediaTest, LoadingScreenLoadsWithItsLabelAndTipImagery)
{
    Layout& screen = layout("LoadingScreen");
    ASSERT_EQ(screen.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*screen.getRootWindow());

    Window* label = screen.findWindow("LoadingScreen/MetalBG/BlueBar/Label");
    Window* tip = screen.findWindow("LoadingScreen/MetalBG/ProTipContainer/ProTipLabel1");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_STREQ(label->getText(), "LOADING");
    // The game's font is the default, and its glyphs have width.
    Plinth::PString text;
    text.set("LOADING");
    const float loading = label->getTextExtent(text);
    text.set("LOADING...");
    EXPECT_GT(loading, 50.0f);
    EXPECT_GT(label->getTextExtent(text), loading);

    // The first loading tip, in the older image form.
    tip->setText("Press and hold [image-size='w:112 h:50'][image='set:Xbox360ControllerWidgets image:ButtonStart'] "
                 "to get help about your current role.");
    EXPECT_NE(CEGUI::String(tip->getText()).find("[image='Xbox360ControllerWidgets/ButtonStart']"), CEGUI::String::npos);
    EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined("Xbox360ControllerWidgets/ButtonStart"));
    // Some tips already name their images in the newer form.
    tip->setText("Step out with [image-size='w:28 h:28'][image='Xbox360ControllerWidgets/TriggerRight'].");
    EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined("Xbox360ControllerWidgets/TriggerRight"));

    GuiTestEnvironment::sContext.update(0.1f);
    GuiTestEnvironment::sContext.render(GuiTestEnvironment::sEngineRenderer);
    EXPECT_EQ(ceguiErrors(), "");
    screen.unload();
}

TEST_F(GuiMediaTest, ButtonIsPushedAndClickedThroughTheMessageHook)
{
    Layout& tests = layout("GuiTests");
    ASSERT_EQ(tests.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*tests.getRootWindow());
    Window* button = tests.findWindow("GuiTests/Button");
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->getWindow()->subscribeEvent(CEGUI::PushButton::EventClicked, [&clicks](const CEGUI::EventArgs&) {
        ++clicks;
        return true;
    });
    GuiTestEnvironment::sContext.update(0.1f);

    // Without a window handle the position passes unscaled: the middle of the button.
    const CEGUI::Rectf area = button->getWindow()->getUnclippedOuterRect().get();
    const CEGUI::Vector2f middle = area.getPosition() + CEGUI::Vector2f(area.getWidth() / 2, area.getHeight() / 2);
    const intptr_t lparam = intptr_t(uint32_t(middle.d_x) | uint32_t(middle.d_y) << 16);
    guiMessageHook(nullptr, WindowMessage::MouseMove, 0, lparam);
    guiMessageHook(nullptr, WindowMessage::LeftButtonDown, 0, lparam);
    EXPECT_TRUE(static_cast<CEGUI::PushButton*>(button->getWindow())->isPushed());
    EXPECT_EQ(clicks, 0);
    guiMessageHook(nullptr, WindowMessage::LeftButtonUp, 0, lparam);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(static_cast<CEGUI::PushButton*>(button->getWindow())->isPushed());
    tests.unload();
}

} // namespace
} // namespace Vornak::Gui
