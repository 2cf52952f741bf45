// Layouts, window wrappers and the GUI resources over CEGUI's null renderer, with GUI files
// published as raw data assets.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/gui/GuiResources.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/tests/GuiLayerFixture.h"

namespace Vornak::Gui {
namespace {

// Builds one window element as text. The area comes first and `inside` follows it verbatim, so
// `inside` can carry child windows, a user string or several of either joined together. Nothing is
// escaped: a quote or angle bracket in an argument would break the XML.
std::string window(const std::string& name, const std::string& area, const std::string& inside = "",
                   const std::string& type = "DefaultWindow")
{
    return "<Window type=\"" + type + "\" name=\"" + name + "\"><Property name=\"Area\" value=\"" + area + "\"/>" +
           inside + "</Window>";
}

std::string layoutFile(const std::string& windows)
{
    return "<?xml version=\"1.0\" ?><GUILayout version=\"4\">" + windows + "</GUILayout>";
}

// The result has to go into the `inside` argument of window(), since the order belongs to the
// window element that encloses it.
std::string zOrder(int value)
{
    return "<UserString name=\"ZOrder\" value=\"" + std::to_string(value) + "\"/>";
}

// A screen 1000 x 500 pixels wide with a panel 100 pixels from its left, children ordered by
// "ZOrder" (two without it, in layout order), and a window inside a parent of zero width.
const std::string kScreen = layoutFile(window(
    "Screen", "{{0,0},{0,0},{0,1000},{0,500}}",
    window("Panel", "{{0,100},{0,0},{0,300},{0,50}}", window("Label", "{{0,0},{0,0},{1,0},{1,0}}")) +
        window("Front", "{{0,0},{0,0},{0,10},{0,10}}", zOrder(5)) +
        window("Back", "{{0,0},{0,0},{0,10},{0,10}}", zOrder(2)) +
        window("Plain", "{{0,0},{0,0},{0,10},{0,10}}", "<UserString name=\"RenderEffect\" value=\"Glow\"/>") +
        window("LaterPlain", "{{0,0},{0,0},{0,10},{0,10}}") +
        window("Flat", "{{0,0},{0,0},{0,0},{0,10}}", window("Inside", "{{0,7},{0,0},{0,9},{0,10}}"))));

// Publishes the screen layout and names it, but leaves loading to each test, so that a test can
// act before the load or load more than once. Members are destroyed in reverse order: the layout
// goes while the published files still exist.
class GuiLayoutTest : public ::testing::Test {
protected:
    GuiLayoutTest()
    {
        mFiles.publish("Screen.layout", kScreen);
        mLayout.mLayoutName.set("Screen.layout");
    }

    // The text may be just a part of a message: "could not be found" counts reports about
    // different windows together.
    size_t errorCount(const std::string& text) const { return mSink.count(text); }

    Testing::GuiFiles mFiles;
    Layout mLayout;
    Testing::ErrorSink mSink;
};

TEST_F(GuiLayoutTest, PreparationMakesAreasProportionalAndOrdersChildrenByZOrder)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    Window* panel = mLayout.findWindow("Screen/Panel");
    ASSERT_NE(panel, nullptr);
    // 100 pixels in a parent 1000 wide.
    const CEGUI::URect& area = panel->getWindow()->getArea();
    EXPECT_FLOAT_EQ(area.d_min.d_x.d_scale, 0.1f);
    EXPECT_EQ(area.d_min.d_x.d_offset, 0.0f);
    // Each axis is divided by the parent's size on that axis: the right edge is 300 / 1000 = 0.3,
    // the bottom edge 50 / 500 = 0.1. These are edges, not sizes; the panel is 200 pixels wide.
    EXPECT_FLOAT_EQ(area.d_max.d_x.d_scale, 0.3f);
    EXPECT_FLOAT_EQ(area.d_max.d_y.d_scale, 0.1f);

    // A parent of zero width leaves its child's offsets.
    const CEGUI::URect& inside = mLayout.findWindow("Screen/Flat/Inside")->getWindow()->getArea();
    EXPECT_EQ(inside.d_min.d_x.d_offset, 7.0f);
    EXPECT_EQ(inside.d_min.d_x.d_scale, 0.0f);

    // The layout lists Front (5) before Back (2), and both before Plain, which has no order. By
    // layout order alone the later ones would lie in front, so the checks below hold only if
    // "ZOrder" decides.
    CEGUI::Window* front = mLayout.findWindow("Screen/Front")->getWindow();
    CEGUI::Window* back = mLayout.findWindow("Screen/Back")->getWindow();
    CEGUI::Window* plain = mLayout.findWindow("Screen/Plain")->getWindow();
    EXPECT_TRUE(front->isInFront(*back));
    EXPECT_TRUE(front->isInFront(*plain));
    EXPECT_TRUE(back->isInFront(*plain));
    // Equal orders keep the layout's: the later sibling lies in front.
    EXPECT_TRUE(mLayout.findWindow("Screen/LaterPlain")->getWindow()->isInFront(*plain));
    EXPECT_TRUE(back->isInFront(*mLayout.findWindow("Screen/LaterPlain")->getWindow()));
    // An effect that no cluster registered leaves the default shader, and the load goes on.
    EXPECT_EQ(errorCount("Failed to find UI Shader effect Glow, using default. \n"), 1u);
    EXPECT_EQ(plain->getGeometryBuffer().getRenderEffect(), nullptr);

    // Off-screen displacements from the laid-out area: left = -(left + width) = -0.3 of the parent.
    EXPECT_TRUE(panel->hasProperty("OffScreenLeft"));
    CEGUI::String text;
    const CEGUI::UVector2 offScreen =
        CEGUI::PropertyHelper<CEGUI::UVector2>::fromString(panel->getProperty(text, "OffScreenLeft"));
    // The property holds pixels rather than a scale: the panel's left edge is at 100 and its width
    // is 200, so the displacement is an offset of -300 with scale 0.
    EXPECT_EQ(offScreen, CEGUI::UVector2({0.0f, -300.0f}, {0.0f, 0.0f}));
}

TEST_F(GuiLayoutTest, EachLoadTakesAFreshPrefixAndWrappersFollowTheNewTree)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    // Copied into a string of its own, because the prefix is compared again after the layout has
    // been unloaded and loaded anew.
    const std::string firstPrefix = mLayout.getNamePrefix().getText();
    // Kept for comparing addresses. The window belongs to the first tree, so nothing may be read
    // through this pointer once the layout is unloaded.
    const CEGUI::Window* firstPanel = mLayout.findWindow("Screen/Panel")->getWindow();
    // CEGUI knows the window by prefix and name together, while findWindow() takes the path
    // without the prefix. That lets callers use the same path after each load.
    EXPECT_EQ(mLayout.getRootWindow()->getName(), CEGUI::String(firstPrefix + "Screen"));

    // A second layout of the same file loads beside it without a clash.
    Layout twin;
    twin.mLayoutName.set("Screen.layout");
    ASSERT_EQ(twin.load(), Plinth::PE_OK);
    EXPECT_NE(std::string(twin.getNamePrefix().getText()), firstPrefix);

    mLayout.unload();
    // This path was found before the unload, so a wrapper left in the cache would show up here as
    // a non-null answer for a window that is gone.
    EXPECT_EQ(mLayout.findWindow("Screen/Panel"), nullptr);
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    EXPECT_NE(std::string(mLayout.getNamePrefix().getText()), firstPrefix);
    Window* panel = mLayout.findWindow("Screen/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getWindow(), firstPanel);
    EXPECT_EQ(panel->getWindow()->getParent(), mLayout.getRootWindow());
    // The root by its own unprefixed name; the cached wrapper on the second lookup.
    EXPECT_EQ(mLayout.findWindow("Screen")->getWindow(), mLayout.getRootWindow());
    EXPECT_EQ(mLayout.findWindow("Screen/Panel"), panel);
}

TEST_F(GuiLayoutTest, FailedLookupsAreReportedEveryTimeAndNeverCached)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    // The repeated name shows that a failure is reported again and not remembered. "Panel" fails
    // because a path starts with the root's name, and "Other/Panel" because it starts with a
    // different root. Four lookups thus give four reports, two of them for Screen/Missing.
    for (const char* name : {"Screen/Missing", "Screen/Missing", "Panel", "Other/Panel"})
        EXPECT_EQ(mLayout.findWindow(name), nullptr) << name;
    EXPECT_EQ(errorCount("Window Screen/Missing could not be found in layout Screen.layout. \n"), 2u);
    EXPECT_EQ(errorCount("could not be found"), 4u);
    EXPECT_EQ(mLayout.findWindow(nullptr), nullptr);

    // Formatted names, truncated to the buffer.
    EXPECT_EQ(mLayout.getWindowFormatted("Screen/%s", "Panel"), mLayout.findWindow("Screen/Panel"));
    // Longer than the name buffer, which keeps 2047 characters and a terminator. The report below
    // matches only if exactly 2047 of the 3000 letters stand between "Window " and " could".
    const std::string longName(3000, 'x');
    EXPECT_EQ(mLayout.getWindowFormatted("%s", longName.c_str()), nullptr);
    EXPECT_EQ(errorCount("Window " + std::string(2047, 'x') + " could"), 1u);
}

TEST_F(GuiLayoutTest, ALooksPartsAreNamedByAppendingTheirNamesToTheirWindowsPath)
{
    const std::string area = "{{0,0},{0,0},{1,0},{1,0}}";
    // The tree is Box, with the children __auto_frame, Button and Tab_auto_template; Button holds
    // __auto_image, which in turn holds __auto_glow. This gives parts directly below the root, one
    // level down and nested in another part.
    mFiles.publish("Parts.layout",
                   layoutFile(window("Box", area,
                                     window("__auto_frame", area) +
                                         window("Button", area, window("__auto_image", area, window("__auto_glow", area))) +
                                         window("Tab_auto_template", area))));
    Layout parts;
    parts.mLayoutName.set("Parts.layout");
    ASSERT_EQ(parts.load(), Plinth::PE_OK);
    // `asked` is the path given to findWindow(), starting with the root's name; `path` is CEGUI's
    // own path to the same window, relative to the root. A double underscore before "auto_" starts
    // a new step: "Button__auto_image__auto_glow" becomes "Button/__auto_image/__auto_glow".
    const struct {
        const char* asked;
        const char* path;
    } kCases[] = {
        {"Box/Button__auto_image", "Button/__auto_image"},
        {"Box/Button__auto_image__auto_glow", "Button/__auto_image/__auto_glow"},
        {"Box/Button/__auto_image", "Button/__auto_image"},
        {"Box__auto_frame", "__auto_frame"},
        // One underscore names a window of its own.
        {"Box/Tab_auto_template", "Tab_auto_template"},
    };
    for (const auto& entry : kCases) {
        Window* found = parts.findWindow(entry.asked);
        ASSERT_NE(found, nullptr) << entry.asked;
        EXPECT_EQ(found->getWindow(), parts.getRootWindow()->getChild(entry.path)) << entry.asked;
    }
    // A part that does not exist is reported under the name that was asked for, not under the path
    // it was split into.
    EXPECT_EQ(parts.findWindow("Box/Button__auto_missing"), nullptr);
    EXPECT_EQ(errorCount("Window Box/Button__auto_missing could not be found in layout Parts.layout. \n"), 1u);
    parts.unload();
}

TEST_F(GuiLayoutTest, WrapperCapturesItsBaseAreaAndRestoresIt)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    // A window at the root of its hierarchy measures against the display: 128 of 1280 is 0.1.
    CEGUI::Window* loose = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Loose");
    // The area must be set before the wrapper is made, which takes its base area from it. On the y
    // axis the bottom edge is 72 of the display's 720 pixels, again 0.1.
    loose->setArea(CEGUI::URect({0.0f, 128.0f}, {0.0f, 0.0f}, {0.0f, 256.0f}, {0.0f, 72.0f}));
    {
        // The inner scope ends the wrapper before its window is destroyed below. The test created
        // that window itself, outside any layout, and so has to destroy it too.
        Window wrapper(loose, "Loose");
        EXPECT_FLOAT_EQ(wrapper.getBaseArea().d_min.d_x.d_scale, 0.1f);
        EXPECT_EQ(wrapper.getBaseArea().d_min.d_x.d_offset, 0.0f);
        EXPECT_FLOAT_EQ(wrapper.getBaseArea().d_max.d_y.d_scale, 0.1f);
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(loose);

    // A parent of zero width gives x edges of scale 0.
    Window* inside = mLayout.findWindow("Screen/Flat/Inside");
    // The window itself keeps its pixel offset of 7 in this case; the base area just gets a finite
    // scale of 0 instead of the result of a division by zero.
    EXPECT_EQ(inside->getBaseArea().d_min.d_x.d_scale, 0.0f);
    EXPECT_EQ(inside->getBaseArea().d_max.d_x.d_scale, 0.0f);

    Window* panel = mLayout.findWindow("Screen/Panel");
    // This has to be a copy, since getArea() gives a reference to the window's current area, which
    // move() changes. `moved` below is such a reference.
    const CEGUI::URect before = panel->getWindow()->getArea();
    panel->move(15.0f, -4.0f);
    const CEGUI::URect& moved = panel->getWindow()->getArea();
    // Loading left the panel with offsets of 0, so after the move they read 15 and -4. The scales
    // stay, and both edges shift by the same amount, so the width remains 0.3 - 0.1 of the parent.
    EXPECT_EQ(moved.d_min.d_x.d_offset, 15.0f);
    EXPECT_EQ(moved.d_max.d_y.d_offset, -4.0f);
    EXPECT_EQ(moved.getWidth(), before.getWidth());
    panel->restoreBaseSpatialData();
    EXPECT_EQ(panel->getWindow()->getArea(), before);
}

TEST(GuiWindow, EmptyWrapperDoesNothingAndAnswersNeutralValues)
{
    // A wrapper made without a window. The setters below have nothing to check afterwards; the
    // test is that they return without touching a window that is not there.
    Window empty;
    empty.setText("x");
    empty.move(1.0f, 1.0f);
    empty.show();
    empty.setChildText("a", "b");
    // The neutral alpha is 1, fully opaque, where the neutral text extent is 0 and the neutral
    // text is null. Callers that read text through a wrapper that may be empty must therefore
    // expect a null pointer.
    EXPECT_EQ(empty.alpha(), 1.0f);
    EXPECT_EQ(empty.getTextExtent(Plinth::PString()), 0.0f);
    EXPECT_EQ(empty.getText(), nullptr);
    EXPECT_FALSE(empty.hasProperty("Alpha"));
    Plinth::PRendering::PEffectVariant* shader = nullptr;
    Plinth::PRendering::PMaterial* material = nullptr;
    EXPECT_FALSE(empty.setShaderEffect("Glow", shader, material));
    CEGUI::String value("unchanged");
    EXPECT_TRUE(empty.getProperty(value, "Alpha").empty());
    CEGUI::URect area({1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}, {7.0f, 8.0f});
    // With no window to read, the rectangle passed in comes back as it was given: the left edge's
    // scale is the first number above, 1.
    EXPECT_EQ(empty.getArea(area).d_min.d_x.d_scale, 1.0f);
}

TEST_F(GuiLayoutTest, TextsResolveOlderImageNamesAndMissingChildrenChangeNothing)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    Window* panel = mLayout.findWindow("Screen/Panel");
    // The child's name is relative to the panel. The image tag is rewritten as text, "set:Pads
    // image:ButtonStart" becoming "Pads/ButtonStart"; this test loads no imageset, so the
    // rewriting does not depend on the image being defined.
    panel->setChildText("Label", "[image='set:Pads image:ButtonStart'] go");
    EXPECT_STREQ(mLayout.findWindow("Screen/Panel/Label")->getText(), "[image='Pads/ButtonStart'] go");

    // The report gives the full path, the panel's own path followed by the child's name, and the
    // sibling that does exist keeps its text.
    panel->setChildText("Nowhere", "lost");
    EXPECT_EQ(errorCount("Screen/Panel/Nowhere could not be found"), 1u);
    EXPECT_STREQ(mLayout.findWindow("Screen/Panel/Label")->getText(), "[image='Pads/ButtonStart'] go");
}

TEST_F(GuiLayoutTest, APropertyTheWindowLacksFailsTheTestThatSetsIt)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    Window* panel = mLayout.findWindow("Screen/Panel");
    // EXPECT_NONFATAL_FAILURE catches the failure raised inside its statement and itself fails
    // unless there is exactly one with this text. So a misspelt property name cannot pass
    // unnoticed in a test that does not expect it.
    EXPECT_NONFATAL_FAILURE(panel->setProperty("ButtonLabel", "Accept"), "There is no Property named 'ButtonLabel'");
    EXPECT_NONFATAL_FAILURE(mLayout.findWindow("Screen/Panel/Label")->setProperty("Image", "Pads/ButtonStart"),
                            "There is no Property named 'Image'");
    // One it has is set quietly.
    panel->setProperty("Alpha", "0.5");
}

TEST_F(GuiLayoutTest, APropertyTheWindowLacksIsReportedAndChangesNothing)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    Window* panel = mLayout.findWindow("Screen/Panel");
    // While this object lives, setting a missing property is logged without failing the test. It
    // has to exist before the first such call, or the two calls below would fail the test as in
    // the one above.
    Testing::MissingGuiPropertiesExpected lacked;
    panel->setProperty("ButtonLabel", "Accept");
    panel->setPropertyFloat("IconAspectRatio", 2.0f);
    // Counted before the getProperty() call below, so that the counts cover the two setters alone:
    // one report for the text setter and one for the float setter.
    EXPECT_EQ(errorCount("There is no Property named 'ButtonLabel'"), 1u);
    EXPECT_EQ(errorCount("There is no Property named 'IconAspectRatio'"), 1u);
    CEGUI::String value("unchanged");
    // The returned string is empty even though the buffer passed in held text, so callers should
    // use the returned value and not rely on what the buffer held before.
    EXPECT_TRUE(panel->getProperty(value, "ButtonLabel").empty());
    // A property it has still takes the value.
    panel->setProperty("Alpha", "0.5");
    EXPECT_EQ(panel->getProperty(value, "Alpha"), CEGUI::String("0.5"));
}

TEST_F(GuiLayoutTest, CloneCopiesTheSubtreeBelowTheParentAndDestroyRemovesItsWrappers)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    // The arguments are the source's path, the new parent's path and the copy's own name. The
    // copy's path is the last two joined, and findWindow() reaches it and its children like
    // windows that came from the file.
    Window* copy = mLayout.cloneWindow("Screen/Panel", "Screen/Flat", "Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getName(), "Screen/Flat/Copy");
    EXPECT_EQ(copy->getWindow()->getParent(), mLayout.findWindow("Screen/Flat")->getWindow());
    // The off-screen displacements are there on the copy and on its child as they are after a
    // load, so code that slides windows off the screen can use clones as well.
    EXPECT_TRUE(copy->hasProperty("OffScreenTop"));
    Window* copiedLabel = mLayout.findWindow("Screen/Flat/Copy/Label");
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_TRUE(copiedLabel->hasProperty("OffScreenBottom"));

    EXPECT_EQ(mLayout.cloneWindow("Screen/Missing", "Screen/Flat", "Other"), nullptr);
    EXPECT_EQ(errorCount("Window Screen/Missing could not be found"), 1u);

    mLayout.destroyWindow("Screen/Flat/Copy");
    // The copied label was found, and its wrapper made, before its parent was destroyed. The
    // lookup must now fail rather than hand out a wrapper of a destroyed window, while the
    // original's label stays.
    EXPECT_EQ(mLayout.findWindow("Screen/Flat/Copy/Label"), nullptr);
    EXPECT_NE(mLayout.findWindow("Screen/Panel/Label"), nullptr);
}

TEST_F(GuiLayoutTest, VisibilityAndOrderOfTheRoot)
{
    // There is no root window yet, so the layout counts as hidden, and the two calls that follow
    // must cope without a root.
    EXPECT_FALSE(mLayout.isVisible());
    mLayout.show();
    mLayout.setAlwaysOnTop(true);
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    EXPECT_TRUE(mLayout.isVisible());
    // With the root present, lying on top and letting the mouse through go together: turning the
    // first on enables the second, and turning it off disables it again.
    mLayout.setAlwaysOnTop(true);
    EXPECT_TRUE(mLayout.getRootWindow()->isAlwaysOnTop());
    EXPECT_TRUE(mLayout.getRootWindow()->isMousePassThroughEnabled());
    mLayout.setAlwaysOnTop(false);
    EXPECT_FALSE(mLayout.getRootWindow()->isMousePassThroughEnabled());
    mLayout.hide();
    EXPECT_FALSE(mLayout.isVisible());
}

// An imageset, a font over it and a scheme with one widget look, as the media tools write them.
const std::string kImageset =
    "<?xml version=\"1.0\" ?><Imageset version=\"2\" name=\"Pads\" imagefile=\"Pads.texture\">"
    "<Image name=\"ButtonStart\" xPos=\"0\" yPos=\"0\" width=\"16\" height=\"16\"/>"
    "<Image name=\"A\" xPos=\"16\" yPos=\"0\" width=\"8\" height=\"16\"/></Imageset>";
// A pixmap font draws its glyphs from images: codepoint 65, the letter A, uses the image "A" of
// the collection named by `filename`. That image is 8 pixels wide and the glyph advances by 9.
const std::string kFont = "<?xml version=\"1.0\" ?><Font version=\"3\" name=\"PadFont\" filename=\"Pads\" "
                          "resourceGroup=\"*\" type=\"Pixmap\" nativeHorzRes=\"1280\" nativeVertRes=\"720\">"
                          "<Mapping codepoint=\"65\" image=\"A\" horzAdvance=\"9\"/></Font>";
// Ties the type name "TestLook/Label", which a layout can use for its windows, to a base type, a
// renderer and the widget look below. The look file is named here, so it has to be published
// beside the scheme.
const std::string kScheme = "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"TestLook\">"
                            "<LookNFeel filename=\"TestLook.looknfeel\"/>"
                            "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>"
                            "<FalagardMapping windowType=\"TestLook/Label\" targetType=\"DefaultWindow\" "
                            "renderer=\"Core/Default\" lookNFeel=\"TestLook/Label\"/></GUIScheme>";
// The look draws the image Pads/ButtonStart, so a window of this type depends on the imageset as
// well as on the scheme.
const std::string kLook = "<?xml version=\"1.0\" ?><Falagard version=\"7\"><WidgetLook name=\"TestLook/Label\">"
                          "<ImagerySection name=\"main\"><ImageryComponent><Image name=\"Pads/ButtonStart\"/>"
                          "</ImageryComponent></ImagerySection><StateImagery name=\"Enabled\"><Layer>"
                          "<Section section=\"main\"/></Layer></StateImagery></WidgetLook></Falagard>";

// Adds an imageset, a font and a scheme to the layout fixture, published and named but not loaded,
// so that each test decides the order of loading and which asset comes to own the CEGUI objects.
class GuiResourceTest : public GuiLayoutTest {
protected:
    GuiResourceTest()
    {
        mFiles.publish("Pads.imageset", kImageset);
        // The imageset names this texture as its image file, so it must be published too; an
        // imageset whose texture is missing fails to load with PE_NOT_FOUND.
        mFiles.publish("Pads.texture", "");
        mFiles.publish("PadFont.font", kFont);
        mFiles.publish("TestLook.scheme", kScheme);
        mFiles.publish("TestLook.looknfeel", kLook);
        mImageset.mImagesetName.set("Pads.imageset");
        mFont.mFontName.set("PadFont.font");
        // Loading the font also loads the imageset it points to, which its glyphs need. Several
        // tests rely on this and load the font alone.
        mFont.mImageset = &mImageset;
        mScheme.mSchemeName.set("TestLook.scheme");
    }

    // The imageset is declared before the font that points to it, so it is destroyed after the
    // font.
    Imageset mImageset{Plinth::PString()};
    Font mFont{Plinth::PString()};
    Scheme mScheme{Plinth::PString()};
};

TEST_F(GuiResourceTest, ImagesetsRegisterOnceByTheirDeclaredNameAndOnlyTheirOwnerRemovesThem)
{
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    {
        Imageset second{Plinth::PString()};
        second.mImagesetName.set("Pads.imageset");
        // The order matters: the fixture's imageset loads first and registers the images, and the
        // second finds them there and shares them. Loaded the other way round, the images would
        // belong to the asset that goes at the end of this scope.
        ASSERT_EQ(mImageset.load(), Plinth::PE_OK);
        ASSERT_EQ(second.load(), Plinth::PE_OK);
        // The name comes from the file's `name` attribute, "Pads", and not from the asset's name,
        // "Pads.imageset".
        EXPECT_EQ(second.getCeguiName(), CEGUI::String("Pads"));
        EXPECT_TRUE(images.isDefined("Pads/ButtonStart"));
    }
    // The sharing asset is gone; the images stay with the asset that registered them.
    EXPECT_TRUE(images.isDefined("Pads/ButtonStart"));

    ASSERT_EQ(mFont.load(), Plinth::PE_OK);
    EXPECT_TRUE(CEGUI::FontManager::getSingleton().isDefined("PadFont"));
    ASSERT_EQ(mScheme.load(), Plinth::PE_OK);
    // A second load of a loaded scheme succeeds and leaves its window type registered.
    ASSERT_EQ(mScheme.load(), Plinth::PE_OK);
    EXPECT_TRUE(CEGUI::WindowFactoryManager::getSingleton().isFactoryPresent("TestLook/Label"));

    // A layout of the scheme's type draws the imageset's image.
    mFiles.publish("Look.layout", layoutFile(window("Look", "{{0,0},{0,0},{0,32},{0,32}}", "", "TestLook/Label")));
    Layout look;
    look.mLayoutName.set("Look.layout");
    ASSERT_EQ(look.mSchemes.resize(1), Plinth::PE_OK);
    // The layout points to the fixture's scheme without owning it. `look` is local to the test
    // body, so it is gone before the scheme is destroyed.
    look.mSchemes[0] = &mScheme;
    ASSERT_EQ(look.load(), Plinth::PE_OK);
    EXPECT_EQ(look.getRootWindow()->getType(), CEGUI::String("TestLook/Label"));
}

TEST_F(GuiResourceTest, AssetsWhoseCeguiObjectsAreGoneDestroyNothingElse)
{
    {
        Imageset imageset{Plinth::PString()};
        imageset.mImagesetName.set("Pads.imageset");
        Font font{Plinth::PString()};
        font.mFontName.set("PadFont.font");
        font.mImageset = &imageset;
        // Loads the imageset along with the font. Both CEGUI objects are then removed behind the
        // assets' backs, and the assets' destructors run at the end of this scope with nothing of
        // their own left to remove.
        ASSERT_EQ(font.load(), Plinth::PE_OK);
        // As a scheme that listed them does when it goes.
        CEGUI::FontManager::getSingleton().destroy("PadFont");
        CEGUI::ImageManager::getSingleton().destroyImageCollection("Pads");
        // Another collection's images stay.
        CEGUI::ImageManager::getSingleton().create("BasicImage", "PadsExtra/Keep");
    }
    // "PadsExtra" starts with "Pads", so a cleanup that matched names by their beginning alone,
    // without the slash, would have taken this image too.
    EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined("PadsExtra/Keep"));
    // The test created this image directly, so no asset removes it; left in place it would still
    // be defined for the tests that follow.
    CEGUI::ImageManager::getSingleton().destroy("PadsExtra/Keep");
    // The name is free for the next asset.
    ASSERT_EQ(mImageset.load(), Plinth::PE_OK);
    EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined("Pads/ButtonStart"));
}

TEST_F(GuiResourceTest, AfterCeguiStartsAgainAssetsRegisterAnewAndThoseOfTheEarlierStartRemoveNothing)
{
    // Answers for the image, the font and the scheme, in that order. The managers are fetched on
    // each call because the restart in between would leave kept references pointing at the earlier
    // start's objects.
    const auto defined = [] {
        return std::vector<bool>{CEGUI::ImageManager::getSingleton().isDefined("Pads/ButtonStart"),
                                 CEGUI::FontManager::getSingleton().isDefined("PadFont"),
                                 CEGUI::SchemeManager::getSingleton().isDefined("TestLook")};
    };
    {
        Imageset earlierImages{Plinth::PString()};
        earlierImages.mImagesetName.set("Pads.imageset");
        Font earlierFont{Plinth::PString()};
        earlierFont.mFontName.set("PadFont.font");
        earlierFont.mImageset = &earlierImages;
        Scheme earlierScheme{Plinth::PString()};
        earlierScheme.mSchemeName.set("TestLook.scheme");
        ASSERT_EQ(earlierFont.load(), Plinth::PE_OK);
        ASSERT_EQ(earlierScheme.load(), Plinth::PE_OK);

        // The assets above stay alive across the restart, although the CEGUI objects they
        // registered are gone. They have to notice this themselves: isLoaded() turns false without
        // a call to unload().
        Testing::g_nullGuiEnvironment->restart();
        EXPECT_EQ(defined(), std::vector<bool>({false, false, false}));
        EXPECT_FALSE(earlierImages.isLoaded());
        EXPECT_FALSE(earlierFont.isLoaded());
        EXPECT_FALSE(earlierScheme.isLoaded());
        // Other assets of the same names register them under the new start.
        ASSERT_EQ(mFont.load(), Plinth::PE_OK);
        ASSERT_EQ(mScheme.load(), Plinth::PE_OK);
        EXPECT_EQ(defined(), std::vector<bool>({true, true, true}));
    }
    // The earlier start's assets went without taking the new start's objects of their names.
    EXPECT_EQ(defined(), std::vector<bool>({true, true, true}));
    // The imageset was never loaded directly here; the font's load brought it in under the new
    // start, and the end of the earlier assets did not disturb it.
    EXPECT_TRUE(mImageset.isLoaded());
}

TEST_F(GuiResourceTest, BadGuiFilesAreRefusedWithTheirCodeAndLeaveNothingLoaded)
{
    ASSERT_EQ(mLayout.load(), Plinth::PE_OK);
    mFiles.publish("Broken.layout", "<?xml version=\"1.0\" ?><GUILayout version=\"4\"><Window type=");
    mFiles.publish("Unknown.layout", layoutFile(window("Odd", "{{0,0},{0,0},{1,0},{1,0}}", "", "No/Such")));
    mFiles.publish("Bare.imageset",
                   "<?xml version=\"1.0\" ?><Imageset version=\"2\" name=\"Bare\" imagefile=\"Nothing.texture\">"
                   "<Image name=\"X\" xPos=\"0\" yPos=\"0\" width=\"1\" height=\"1\"/></Imageset>");
    mFiles.publish("Lost.scheme", "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"Lost\">"
                                  "<Imageset filename=\"Lost.imageset\"/></GUIScheme>");
    mFiles.publish("Orphan.font", "<?xml version=\"1.0\" ?><Font version=\"3\" name=\"Orphan\" filename=\"Nowhere\" "
                                  "resourceGroup=\"*\" type=\"Pixmap\"><Mapping codepoint=\"65\" image=\"A\"/></Font>");

    // Each case makes its asset inside its function, loads it and returns the result. The checks
    // on the asset's state stand there as well, because the asset is destroyed when the function
    // returns. `logged` is a part of the message that must name the culprit.
    const struct {
        const char* name;
        std::function<Plinth::PResult()> load;
        Plinth::PResult expected;
        const char* logged;
    } cases[] = {
        {"broken XML",
         [] {
             Layout layout;
             layout.mLayoutName.set("Broken.layout");
             const Plinth::PResult result = layout.load();
             EXPECT_FALSE(layout.isLoaded());
             EXPECT_EQ(layout.getRootWindow(), nullptr);
             return result;
         },
         Plinth::PE_CORRUPT_DATA, "Broken.layout"},
        {"imageset over a missing texture",
         [] {
             // The texture is looked for before any image may stay registered: after the failure
             // Bare/X must not be defined, or a later lookup would find an image without a
             // texture.
             Imageset imageset{Plinth::PString()};
             imageset.mImagesetName.set("Bare.imageset");
             const Plinth::PResult result = imageset.load();
             EXPECT_FALSE(imageset.isLoaded());
             EXPECT_FALSE(CEGUI::ImageManager::getSingleton().isDefined("Bare/X"));
             return result;
         },
         Plinth::PE_NOT_FOUND, "Nothing.texture does not exist"},
        {"scheme naming a missing imageset",
         [] {
             Scheme scheme{Plinth::PString()};
             scheme.mSchemeName.set("Lost.scheme");
             const Plinth::PResult result = scheme.load();
             EXPECT_FALSE(scheme.isLoaded());
             return result;
         },
         Plinth::PE_NOT_FOUND, "Lost.imageset does not exist"},
        {"font over a missing imageset",
         [] {
             // No imageset asset is set and none named Nowhere is loaded, so the glyph's image
             // cannot be found. The message joins the font's `filename` and the mapping's image
             // into "Nowhere/A".
             Font font{Plinth::PString()};
             font.mFontName.set("Orphan.font");
             const Plinth::PResult result = font.load();
             EXPECT_FALSE(font.isLoaded());
             EXPECT_FALSE(CEGUI::FontManager::getSingleton().isDefined("Orphan"));
             return result;
         },
         Plinth::PE_NOT_FOUND, "Nowhere/A"},
        {"unknown window type",
         [] {
             Layout layout;
             layout.mLayoutName.set("Unknown.layout");
             const Plinth::PResult result = layout.load();
             EXPECT_FALSE(layout.isLoaded());
             return result;
         },
         Plinth::PE_CORRUPT_DATA, "No/Such"},
        {"missing layout file",
         [] {
             Layout layout;
             layout.mLayoutName.set("Absent.layout");
             return layout.load();
         },
         Plinth::PE_NOT_FOUND, "Absent.layout does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a message from an earlier case, or from the layout loaded
        // at the start, cannot satisfy the counts below.
        mSink.m_lines.clear();
        EXPECT_EQ(c.load(), c.expected);
        // At least one, not exactly one, since a single failure may be reported at more than one
        // level.
        EXPECT_GE(errorCount("CEGUI Error: "), 1u);
        EXPECT_GE(errorCount(c.logged), 1u);
    }
    // The layout loaded before is still whole.
    EXPECT_NE(mLayout.findWindow("Screen/Panel/Label"), nullptr);
    // Asks the window manager whether the root still exists, besides the lookup above, which could
    // be answered from the layout's own cache.
    EXPECT_EQ(CEGUI::WindowManager::getSingleton().isAlive(mLayout.getRootWindow()), true);
}

} // namespace
} // namespace Vornak::Gui
