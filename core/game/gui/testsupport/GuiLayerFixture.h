#pragma once
// CEGUI running over its null renderer (display 1280 x 720) with the layer's resource provider,
// logger and codec, once per program; GUI files published as raw data assets by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include "base/RawDataBlock.h"
#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/GuiResources.h"
#include "game/gui/LogRedirector.h"
#include "game/gui/PlinthImageCodec.h"
#include "game/gui/ResourceProvider.h"
#include "game/gui/testsupport/StrictGuiLog.h"

namespace Vornak::Gui::Testing {

class NullGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(Plinth::initialiseEngine(), Plinth::PE_OK);
        // A program holding an application has the world's redirector already.
        if (!CEGUI::Logger::getSingletonPtr())
            mLogger = new LogRedirector;
        start();
    }
    void TearDown() override
    {
        stop();
        delete mLogger;
        Plinth::terminateEngine();
    }

    // CEGUI stopped and started again, as when one world ends and the next begins.
    void restart()
    {
        stop();
        start();
    }

private:
    void start()
    {
        CEGUI::System::setDefaultXMLParserName("TinyXMLParser");
        CEGUI::NullRenderer& renderer = CEGUI::NullRenderer::create();
        renderer.setDisplaySize({1280.0f, 720.0f});
        mProvider = new ResourceProvider;
        mCodec = new PlinthImageCodec;
        CEGUI::System::create(renderer, mProvider, nullptr, mCodec);
        onCeguiStarted();
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(
            CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Root"));
    }
    void stop()
    {
        CEGUI::Renderer* renderer = CEGUI::System::getSingleton().getRenderer();
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(*static_cast<CEGUI::NullRenderer*>(renderer));
        delete mCodec;
        delete mProvider;
    }

    LogRedirector* mLogger = nullptr;
    ResourceProvider* mProvider = nullptr;
    PlinthImageCodec* mCodec = nullptr;
};

inline NullGuiEnvironment* const g_nullGuiEnvironment = static_cast<NullGuiEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new NullGuiEnvironment));

// A benchmark's run over the null-renderer GUI, which is up around it; the run's status.
inline int runOverNullGui(int (*run)())
{
    g_nullGuiEnvironment->SetUp();
    const int status = run();
    g_nullGuiEnvironment->TearDown();
    return status;
}

// GUI files published under their names for as long as the object lives.
class GuiFiles {
public:
    RawDataBlock& publish(const std::string& name, const std::string& text)
    {
        RawDataBlock& block = *mBlocks.emplace_back(std::make_unique<RawDataBlock>());
        block.allocate(uint32_t(text.size()));
        std::copy(text.begin(), text.end(), block.getBytes());
        Plinth::PAssetReference::create(name.c_str(), &block, Plinth::getClassDescriptorFor<RawDataBlock>(), mCluster);
        return block;
    }

private:
    std::vector<std::unique_ptr<RawDataBlock>> mBlocks;
    // After the blocks, so that the references leave the table first.
    Plinth::PCluster mCluster;
};

// What the layer reported at the error channel, read back.
class ErrorSink : public Plinth::Testing::CapturingSink {
public:
    std::vector<std::string> errorLines() const
    {
        std::vector<std::string> lines;
        for (const Plinth::Testing::ReportedLine& line : m_lines)
            if (line.channel == 3)
                lines.push_back(line.text);
        return lines;
    }
    // The error lines that hold the text.
    size_t count(const std::string& text) const
    {
        const std::vector<std::string> lines = errorLines();
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    std::string all() const
    {
        std::string text;
        for (const std::string& line : errorLines())
            text += line;
        return text;
    }
};

inline CEGUI::Window& guiRoot()
{
    return *CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
}

} // namespace Vornak::Gui::Testing
