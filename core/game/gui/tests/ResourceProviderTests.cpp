// GUI files served from raw data assets by name, and CEGUI's log reaching the engine's.
#include <gtest/gtest.h>

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>

#include <cstring>
#include <string>

#include "base/RawDataBlock.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/LogRedirector.h"
#include "game/gui/ResourceProvider.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {
namespace {

// Publishes small raw data assets and one texture under GUI file names, then requests them from
// the resource provider and sorts the results into filled, left empty and thrown. Each request
// goes through load(), which also unloads the container, so a case leaves nothing behind for the
// next. The log test at the end uses no fixture: it writes to CEGUI's global logger and reads what
// arrives in the engine's log.
class ResourceProviderTest : public ::testing::Test {
protected:
    ResourceProviderTest()
    {
        // All four exist as raw data, so when one of them yields an empty container, the reason is
        // its kind and not a missing asset.
        for (const char* name : {"Menu.layout", "Menu.LAYOUT", "gui/Panel.png", "README"})
            publishBytes(name);
        auto* texture = static_cast<Plinth::PRendering::PTexture2D*>(
            mAssets.create(1, Plinth::getClassDescriptorFor<Plinth::PRendering::PTexture2D>()));
        GuiTestEnvironment::publish(mAssets, "Texture.imageset", texture);
    }
    ~ResourceProviderTest() override { mAssets.deleteAllInstances(); }

    void publishBytes(const char* name)
    {
        auto* block = static_cast<RawDataBlock*>(mAssets.create(1, Plinth::getClassDescriptorFor<RawDataBlock>()));
        // Five bytes with no terminator, so the size has to come from the block and never from a
        // string length. load() expects the same 5.
        block->allocate(5);
        std::memcpy(block->getBytes(), "<GUI>", 5);
        GuiTestEnvironment::publish(mAssets, name, block);
    }

    // Whether the container ends up with the asset's bytes; the text of the exception thrown.
    bool load(const char* name, std::string& thrown)
    {
        CEGUI::RawDataContainer container;
        thrown.clear();
        try {
            mProvider.loadRawDataContainer(name, container, "");
        } catch (const CEGUI::InvalidRequestException& error) {
            thrown = error.getMessage().c_str();
        }
        const bool filled = container.getDataPtr() != nullptr;
        if (filled) {
            EXPECT_EQ(container.getSize(), 5u);
            // Equal pointers, not just equal bytes: the container borrows the asset's memory.
            EXPECT_EQ(container.getDataPtr(), ResourceProvider::findRawData(name)->getBytes());
        }
        // Must clear the borrowed pointer before the container goes out of scope, as its
        // destructor would otherwise free memory that belongs to the asset. It runs for unfilled
        // containers too.
        mProvider.unloadRawDataContainer(container);
        EXPECT_EQ(container.getDataPtr(), nullptr);
        return filled;
    }

    Plinth::PCluster mAssets;
    ResourceProvider mProvider;
    Plinth::Testing::SilentSink mSilent;
};

TEST_F(ResourceProviderTest, ServedKindsGetTheAssetsBytesInPlaceAndOthersNothing)
{
    // An empty mThrown means that no exception is expected. Existence is checked before the kind:
    // Missing.png throws, while gui/Panel.png, which exists, is passed over quietly.
    struct Case {
        const char* mName;
        bool mFilled;
        const char* mThrown;
    } const cases[] = {
        {"Menu.layout", true, ""},
        // Kinds compare case-sensitively; the whole name is the kind without a dot; images are
        // never read.
        {"Menu.LAYOUT", false, ""},
        {"README", false, ""},
        {"gui/Panel.png", false, ""},
        {"Missing.layout", false, "Gui::ResourceProvider::load: Missing.layout does not exist"},
        {"Missing.png", false, "Gui::ResourceProvider::load: Missing.png does not exist"},
        // A served name must be a raw data block, never another object's memory.
        {"Texture.imageset", false, "Gui::ResourceProvider::load: Texture.imageset does not exist"},
    };
    for (const Case& c : cases) {
        std::string thrown;
        EXPECT_EQ(load(c.mName, thrown), c.mFilled) << c.mName;
        EXPECT_EQ(thrown, c.mThrown) << c.mName;
    }
    // Unloading hands nothing back: the asset keeps its bytes.
    EXPECT_EQ(std::memcmp(ResourceProvider::findRawData("Menu.layout")->getBytes(), "<GUI>", 5), 0);
    std::vector<CEGUI::String> names;
    // The provider lists no files, even for a pattern that matches everything.
    EXPECT_EQ(mProvider.getResourceGroupFileNames(names, "*", ""), 0u);
    EXPECT_TRUE(names.empty());
}

TEST(LogRedirectorTest, OnlyErrorsReachTheEngineLog)
{
    Plinth::Testing::CapturingSink sink;
    CEGUI::Logger& logger = CEGUI::Logger::getSingleton();
    logger.logEvent("loaded", CEGUI::Informative);
    logger.logEvent("bad scheme", CEGUI::Errors);
    // The informative event is dropped. The error arrives on channel 3 with a prefix, a trailing
    // space and a newline around its text.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "CEGUI Error: bad scheme \n");
}

} // namespace
} // namespace Vornak::Gui::Testing
