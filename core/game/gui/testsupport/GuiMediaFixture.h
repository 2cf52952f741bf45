#pragma once
// The game's GUI clusters, as the build makes them (from HARVO_GUI_CLUSTER_FOLDER), loaded once for
// the test suite into the GUI running over the engine renderer, with what the game registers before
// it loads them. A suite of other clusters names its own in its SetUpTestSuite.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {

class GuiMediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        loadClusters({"HarvoGui", "SharedUIScreens.ags", "front_end_ui.ags",
                      "animations/ConfirmationDialogAnimations.ags", "LoadingScreen", "GuiTests", "InGameUI.ags",
                      "animations/InGameHUDAnimations.ags"});
    }
    // What the game registers before it loads GUI clusters, then the clusters in their order.
    static void loadClusters(std::initializer_list<const char*> names)
    {
        Plinth::Testing::registerClusterReflection();
        constexpr Plinth::PClassRegistration kReferences[] = {Plinth::registration<Plinth::PAssetReference>,
                                                              Plinth::registration<Plinth::PAssetReferenceImport>};
        Plinth::registerClasses(kReferences);
        ASSERT_TRUE(registerGuiClasses());
        Plinth::PNamespace::initialiseClasses();
        for (const char* name : names)
            ASSERT_NO_FATAL_FAILURE(load(name));
    }
    static void TearDownTestSuite()
    {
        // What the tests recorded runs before the clusters whose textures it reads go: their
        // textures wait for it.
        GuiTestEnvironment::sEngineRenderer.flushCommands();
        Plinth::PRendering::flushRenderThread();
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

// The text's width in the window's font, in pixels.
inline float extentOf(const Window& window, const char* text)
{
    Plinth::PString string;
    string.set(text);
    return window.getTextExtent(string);
}

// Each window holds its text on one line.
inline void expectHeld(Layout& layout, const std::vector<std::pair<std::string, const char*>>& texts)
{
    for (const auto& [name, text] : texts) {
        Window* window = layout.findWindow(name.c_str());
        ASSERT_NE(window, nullptr) << name;
        EXPECT_LE(extentOf(*window, text), window->getPixelSize().d_x.d_offset) << name << ": " << text;
    }
}

// The layout loaded and shown at 1280 x 720 for as long as the object lives.
class ShownAt720p {
public:
    explicit ShownAt720p(Layout& layout) : mLayout(layout)
    {
        EXPECT_EQ(layout.load(), Plinth::PE_OK);
        GuiTestEnvironment::sContext.attachLayout(*layout.getRootWindow());
        mDisplay = GuiTestEnvironment::renderer().getDisplaySize();
        GuiTestEnvironment::sContext.resize(1280, 720);
    }
    ~ShownAt720p()
    {
        GuiTestEnvironment::sContext.resize(uint32_t(mDisplay.d_width), uint32_t(mDisplay.d_height));
        mLayout.unload();
    }
    ShownAt720p(const ShownAt720p&) = delete;
    ShownAt720p& operator=(const ShownAt720p&) = delete;

private:
    Layout& mLayout;
    CEGUI::Sizef mDisplay;
};

} // namespace Vornak::Gui::Testing
