// The media build's UI animation clusters loaded into the GUI over the engine renderer: a story of
// the cluster slides a panel in from off screen, frame after frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/Window.h>

#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {
namespace {

// The tests make the display square with this side, so the panel's edges are plain fractions of
// one number: left at kSide / 2, right at 3 * kSide / 4.
constexpr uint32_t kSide = Plinth::Testing::D3D11TestEnvironment::kWidth;

// Keeps the completed instances in order of arrival, so one comparison with a one-element vector
// proves both which story completed and that it did so once.
struct CompletionLog {
    void onCompleted(AnimationStoryInstance* instance) { completed.push_back(instance); }
    std::vector<AnimationStoryInstance*> completed;
};

class GuiAnimationMediaTest : public ::testing::Test {
protected:
    // Runs once for the suite. Classes are registered and initialised before a cluster is loaded,
    // because loading creates instances of them. A failed ASSERT returns from this function at
    // once, so the steps after it do not run.
    static void SetUpTestSuite()
    {
        // What the game registers before it loads GUI clusters.
        Plinth::Testing::registerClusterReflection();
        ASSERT_TRUE(registerGuiClasses());
        Plinth::PNamespace::initialiseClasses();
        // The GUI cluster goes through load, resolve and finish before the animation cluster
        // starts, so its assets are already there when the second cluster's references are
        // resolved.
        for (Plinth::PCluster* cluster : {&sGui, &sAnimations}) {
            const std::string path = std::string(HARVO_GUI_CLUSTER_FOLDER "/") +
                                     (cluster == &sGui ? "HarvoGui.qz" : "GuiAnimationTests.qz");
            ASSERT_EQ(cluster->loadAssetFile(path.c_str()), Plinth::PE_OK) << path;
            ASSERT_EQ(Plinth::PCluster::resolveAssetReferences(*cluster), Plinth::PE_OK) << path;
            ASSERT_EQ(Plinth::PCluster::finishAssetReferences(*cluster), Plinth::PE_OK) << path;
        }
    }
    static void TearDownTestSuite()
    {
        // Reverse of the load order: the animation instances go while the GUI assets loaded before
        // them still exist.
        sAnimations.deleteAllInstances();
        sGui.deleteAllInstances();
    }

    // Joins the captured lines that carry a CEGUI error and returns an empty string when there are
    // none. Lines that mention a locale are left out, so they cannot fail a test.
    std::string ceguiErrors() const
    {
        std::string errors;
        for (const Plinth::Testing::ReportedLine& line : mSink.m_lines)
            if (line.text.find("CEGUI Error: ") != std::string::npos && line.text.find("locale") == std::string::npos)
                errors += line.text;
        return errors;
    }

    // gtest builds a new fixture object for each test, so each starts with its own sink, while the
    // static clusters below are loaded once and shared.
    Plinth::Testing::CapturingSink mSink;
    static inline Plinth::PCluster sGui;
    static inline Plinth::PCluster sAnimations;
};

TEST_F(GuiAnimationMediaTest, SlideInStoryMovesThePanelInFromOffScreenLeftToItsBaseArea)
{
    GuiContext& context = GuiTestEnvironment::sContext;
    // The panel's area is relative to its parents, so the display size and the attachment to the
    // root further down must both be in place before pixel positions are read.
    context.resize(kSide, kSide);
    auto* screen = static_cast<Layout*>(findLayout("GuiAnimationTests"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->load(), Plinth::PE_OK);
    context.attachLayout(*screen->getRootWindow());
    AnimationStoryInstanceSet* stories = findAnimationStoryInstanceSet("GuiAnimationTests#stories");
    ASSERT_NE(stories, nullptr);
    AnimationStoryInstance* slideIn = stories->findInstance("SlideIn");
    ASSERT_NE(slideIn, nullptr);
    // Binds the stories to the queue that context.update() advances. The null second argument
    // leaves them without a sound target.
    stories->bindInstances(context.getStoryQueue(), nullptr);
    slideIn->setLayout(screen);
    Window* panel = screen->findWindow("GuiAnimationTests/Panel");
    ASSERT_NE(panel, nullptr);
    // The panel spans the third quarter of the width.
    const auto pixels = [panel] { return panel->getWindow()->getUnclippedOuterRect().get(); };
    // Taken before the story plays, because playing moves the panel. All later positions are
    // compared with this rectangle.
    const CEGUI::Rectf base = pixels();
    EXPECT_EQ(base.left(), kSide / 2.0f);
    EXPECT_EQ(base.right(), kSide * 3 / 4.0f);

    // Declared before the connection that points at it, so the log outlives the handle when the
    // locals are destroyed.
    CompletionLog log;
    const Event::ConnectionHandle connection = slideIn->playAndConnect(&CompletionLog::onCompleted, &log, true, true);
    // A step of zero seconds puts the story's first pose on the panel without advancing time, so
    // the right edge sits exactly on the screen's left border.
    context.update(0.0f);
    // Wholly off screen to the left at the start, then a quarter of the way further each frame.
    EXPECT_FLOAT_EQ(pixels().right(), 0.0f);
    // The right edge travels from 0 to 0.75 * kSide in one second, so frame 1 expects 0.1875 *
    // kSide and frame 3 expects 0.5625 * kSide. The constant width shows that the panel is moved,
    // not stretched.
    for (int frame = 1; frame <= 3; ++frame) {
        context.update(0.25f);
        EXPECT_NEAR(pixels().right(), frame * 0.25f * base.right(), 0.01f) << frame;
        EXPECT_EQ(pixels().getWidth(), base.getWidth()) << frame;
    }
    // The fourth quarter second ends the story. The final pose is compared exactly, both in pixels
    // and as a relative area, so no rounding left over from the interpolation is accepted.
    context.update(0.25f);
    EXPECT_EQ(pixels(), base);
    EXPECT_EQ(panel->getWindow()->getArea(), panel->getBaseArea());
    // Completion is queued by the update and delivered only by flushPendingDispatch(), so the log
    // must still be empty here although the panel has arrived.
    EXPECT_TRUE(log.completed.empty());
    context.flushPendingDispatch();
    EXPECT_EQ(log.completed, std::vector<AnimationStoryInstance*>{slideIn});
    EXPECT_EQ(ceguiErrors(), "");

    // The stories are released before the layout they animate is unloaded. The context is shared
    // with other tests, so its default size is put back as well.
    stories->releaseAll();
    screen->unload();
    context.resize(uint32_t(Renderer::kDefaultWidth), uint32_t(Renderer::kDefaultHeight));
}

} // namespace
} // namespace Vornak::Gui::Testing
