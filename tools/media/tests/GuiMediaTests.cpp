// The GUI builder on small descriptions over the runtime tree's clusters, and the runtime tree's GUI
// clusters as the tools write them: drawn images where their imageset says, fonts with their glyph
// imagesets, layout and story sets under the names the menus load them by, UI shader effects over
// the GUI's effects, the window animations the menus play, a modifier icon for every rank the
// template database names, the identity lookup cube, and a level's entities with the GUI, input and
// database components their description asks for. Malformed descriptions are refused at their line.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <expat.h>
#include <sqlite3.h>

#include "base/RawDataBlock.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/scene/PNameComponent.h"
#include "game/ObjectIterators.h"
#include "game/gui/AnimationLibrary.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/GuiResources.h"
#include "game/gui/Layout.h"
#include "game/gui/ShaderEffect.h"
#include "game/input/InputComponent.h"
#include "game/sql/DbComponent.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/InputTestSupport.h"
#include "BuiltMedia.h"
#include "ControlGlyphs.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

using namespace Plinth;
using namespace Vornak;
using namespace Vornak::Media;

namespace {

// HARVO_MEDIA_BUILD_DIR must be a string literal, since it is joined to the next one by the
// preprocessor's rules. The trailing slash matters: readMedia appends its path directly, so
// "gui/HarvoGui.qz" has to be relative to harvo/media.
const std::string kMediaTree = HARVO_MEDIA_BUILD_DIR "/harvo/media/";
// A font file of the host system, not of the media tree. The tests that draw text or glyphs need
// it installed at this path, as a face that cannot be read makes the build refuse the description.
constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Serves as the dependency reader of the builds below and reads the lookup cube's file directly.
// It returns false with empty bytes when the file cannot be opened.
bool readMedia(const std::string& path, std::string& bytes)
{
    // Binary mode keeps the bytes as they were saved, so that offsets counted from the end stay
    // right.
    std::ifstream file(kMediaTree + path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The iterators read from the stream's buffer and leave the stream's own state alone, so this
    // still tells whether the file opened. An empty file counts as read.
    return bool(file);
}

// The files the test descriptions name.
bool readGuiFixture(const std::string& path, std::string& text)
{
    static const std::map<std::string, std::string> kFiles = {
        {"Box.layout", "<?xml version=\"1.0\" ?><GUILayout version=\"4\"><Window type=\"DefaultWindow\" name=\"Box\">"
                       "<Window type=\"Harvo/Panel\" name=\"Panel\"/></Window></GUILayout>"},
        {"Fades.anims", "<?xml version=\"1.0\" ?><Animations><AnimationDefinition name=\"AlphaFadeIn\" duration=\"1\">"
                        "</AnimationDefinition></Animations>"},
    };
    const auto found = kFiles.find(path);
    // An unknown path fails and leaves the caller's text as it was.
    if (found == kFiles.end())
        return false;
    text = found->second;
    return true;
}

using Build = bool (*)(MediaSource&, MediaCluster&);

// A description built over the runtime tree; the cluster is kept for the test to look into.
class GuiBuild {
public:
    // Parses the text under the name "bad.yaml", the prefix of the expected refusals, and hands it
    // to the builder only if it parsed. Both readers go in first, so that they are in place for
    // whatever the parse and the builder look up. Whichever step fails, the message is read
    // through error(). The builder is a parameter so that GUI clusters and levels share this
    // class.
    bool build(Build builder, const std::string& text)
    {
        m_source.setFileReader(readGuiFixture);
        m_cluster.setDependencyReader(readMedia);
        return m_source.parse("bad.yaml", text) && builder(m_source, m_cluster);
    }
    // Parse errors and the builder's refusals both end up in the source, so a test has one place
    // to look.
    const std::string& error() const { return m_source.error(); }
    MediaCluster& cluster() { return m_cluster; }
    // The saved cluster's bytes; the last texture's chain ends them.
    std::string saved() const
    {
        // A failed save is recorded with EXPECT, because gtest's ASSERT macros return without a
        // value and cannot be used in a function that returns a string.
        std::string bytes;
        EXPECT_EQ(m_cluster.save(bytes), PE_OK);
        return bytes;
    }

private:
    // The source is declared before the cluster, so it is destroyed after it.
    MediaSource m_source;
    MediaCluster m_cluster;
};

using Texel = std::array<int, 4>;

// The texel of a saved cluster whose one texture, of the width given, ends it.
Texel texelAt(const std::string& bytes, uint32_t width, uint32_t height, uint32_t x, uint32_t y)
{
    // Counts back from the end of the file by the size of the whole texture, then forward to the
    // texel, at four bytes a texel with rows from the top. For texel (3, 12) of a 51 x 51 texture
    // that is 10404 bytes back and (12 * 51 + 3) * 4 = 2460 forward. It needs an uncompressed
    // texture with no smaller mip levels after it, and bytes at least as long as the texture, or
    // the subtraction wraps. The casts to size_t keep the products out of 32-bit arithmetic.
    const size_t start = bytes.size() - size_t(width) * height * 4 + (size_t(y) * width + x) * 4;
    // A plain char may be signed, and 255 would then become -1 in the int texel. Going through
    // uint8_t keeps each channel in 0 to 255.
    return {uint8_t(bytes[start]), uint8_t(bytes[start + 1]), uint8_t(bytes[start + 2]), uint8_t(bytes[start + 3])};
}

// Takes the length from the block's size, so the text does not need a terminating zero.
std::string textOf(const RawDataBlock& block)
{
    return std::string(reinterpret_cast<const char*>(block.getBytes()), block.getSize());
}

// Builds one set holding each kind of shape, then checks the result three ways: the published
// objects and their links, the XML that tells the GUI where each image lies, and the texels in the
// saved bytes.
TEST(GuiImageryTest, EachShapeIsDrawnInItsCellWhereTheImagesetNamesIt)
{
    GuiBuild gui;
    ASSERT_TRUE(gui.build(buildGuiCluster, std::string("image_sets:\n"
                                                       "  - name: Shapes\n"
                                                       "    cell: [16, 16]\n"
                                                       "    columns: 3\n"
                                                       "    padding: 1\n"
                                                       "    face: ") + kFace + "\n"
                                                       "    images:\n"
                                                       "      - {name: Red, shape: fill, colour: [1, 0, 0, 1]}\n"
                                                       "      - {name: Dot, shape: disc, colour: [0, 0, 1, 1], "
                                                       "edge: [1, 1, 1, 1]}\n"
                                                       "      - {name: Fade, shape: gradient, colour: [1, 1, 1, 1], "
                                                       "bottom: [0, 0, 0, 1]}\n"
                                                       "      - {name: Go, shape: triangle, direction: right, "
                                                       "colour: [0, 1, 0, 1]}\n"
                                                       "      - {name: Gap, shape: blank}\n"
                                                       "      - {name: Box, shape: border, colour: [0, 0, 0, 1], "
                                                       "edge: [1, 1, 0, 1]}\n"
                                                       "      - {name: Letter, shape: blank, text: A, "
                                                       "text_colour: [1, 0, 1, 1]}\n"
                                                       "      - {name: Cross, shape: cross, colour: [1, 0, 0, 1]}\n"))
        << gui.error();
    // Three columns and three rows of 16 + 1 texels.
    const auto* texture = findPublished<PRendering::PTexture2D>("Shapes.texture");
    // Eight images in three columns round up to three rows, and the ninth cell stays empty. The
    // padding follows each cell, the last ones included, so a side is 3 * 17 = 51 texels and the
    // first cell starts at 0.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_width, 51u);
    EXPECT_EQ(texture->m_height, 51u);
    const auto* imageset = findPublished<Gui::Imageset>("Shapes");
    ASSERT_NE(imageset, nullptr);
    // Compares pointers: the imageset must refer to the very texture published above, not to an
    // equal one.
    EXPECT_EQ(imageset->mImagesetTexture, texture);
    // The imageset object is published as "Shapes", while the name it holds is that of its XML
    // file, which is a separate published block.
    EXPECT_STREQ(imageset->mImagesetName.getText(), "Shapes.imageset");
    const auto* file = findPublished<RawDataBlock>("Shapes.imageset");
    ASSERT_NE(file, nullptr);
    const std::string xml = textOf(*file);
    EXPECT_NE(xml.find("<Imageset version=\"2\" name=\"Shapes\" imagefile=\"Shapes.texture\""), std::string::npos);
    // Cells are filled row by row. Go is the fourth image, index 3, so it takes column 0 of row 1
    // at y = 17; Letter, index 6, takes row 2 at y = 34. The size given is the cell's, without the
    // padding.
    EXPECT_NE(xml.find("<Image name=\"Go\" xPos=\"0\" yPos=\"17\" width=\"16\" height=\"16\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<Image name=\"Letter\" xPos=\"0\" yPos=\"34\" width=\"16\" height=\"16\"/>"), std::string::npos);

    // Saved once and kept, since the lambda reads many texels from the same bytes.
    const std::string bytes = gui.saved();
    const auto at = [&](uint32_t x, uint32_t y) { return texelAt(bytes, 51, 51, x, y); };
    // Positions are in the whole texture, so a cell's origin has to be taken off to read them: the
    // disc's cell starts at (17, 0), the cross's at (17, 34). The gradient is sampled at texel
    // centres, so its ends are not pure: the top row is 0.5 / 16 of the way down, giving 255 * 31
    // / 32 = 247, and the bottom row 255 / 32, rounded to 8. The cross runs along the diagonals,
    // so its cell's (3, 3) is inked and (8, 2) is clear.
    const struct {
        const char* what;
        uint32_t x, y;
        Texel texel;
    } kCases[] = {
        {"the fill", 3, 12, {255, 0, 0, 255}},
        {"the padding", 16, 3, {0, 0, 0, 0}},
        {"the disc's middle", 25, 8, {0, 0, 255, 255}},
        {"the disc's rim", 18, 8, {255, 255, 255, 255}},
        {"outside the disc", 17, 0, {0, 0, 0, 0}},
        {"the gradient's top", 40, 0, {247, 247, 247, 255}},
        {"the gradient's bottom", 40, 15, {8, 8, 8, 255}},
        {"the arrow's base", 4, 25, {0, 255, 0, 255}},
        {"beside the arrow's tip", 13, 18, {0, 0, 0, 0}},
        {"the blank", 25, 25, {0, 0, 0, 0}},
        {"the border", 34, 17, {255, 255, 0, 255}},
        {"inside the border", 42, 25, {0, 0, 0, 255}},
        {"the cross's middle", 25, 42, {255, 0, 0, 255}},
        {"along the cross's bar", 20, 37, {255, 0, 0, 255}},
        {"between the cross's arms", 25, 36, {0, 0, 0, 0}},
    };
    for (const auto& entry : kCases)
        EXPECT_EQ(at(entry.x, entry.y), entry.texel) << entry.what;
    // The letter in its colour on the clear cell.
    int inked = 0;
    // Walks the Letter cell alone, x 0 to 15 and y 34 to 49. The alpha limit passes over the soft
    // edges of the glyph, and the low count wanted below leaves the exact shape of the A to the
    // font.
    for (uint32_t y = 34; y < 50; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            inked += at(x, y)[3] > 200 && at(x, y)[0] == 255 && at(x, y)[1] == 0;
    EXPECT_GT(inked, 10);
}

// A margin keeps each shape clear of its cell's edge; the image is the whole cell.
TEST(GuiImageryTest, AnImageSetsMarginLeavesClearTexelsRoundEachShape)
{
    // A margin of 3 in a cell of 16 leaves texels 3 to 12 for the shape, 10 a side.
    GuiBuild gui;
    ASSERT_TRUE(gui.build(buildGuiCluster, "image_sets:\n"
                                           "  - name: Inset\n"
                                           "    cell: [16, 16]\n"
                                           "    columns: 1\n"
                                           "    margin: 3\n"
                                           "    images:\n"
                                           "      - {name: Red, shape: fill, colour: [1, 0, 0, 1]}\n"))
        << gui.error();
    // The margin must not show in the XML: the image still starts at 0 and is 16 wide, so the
    // clear texels are drawn along with the shape.
    const auto* file = findPublished<RawDataBlock>("Inset.imageset");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(textOf(*file).find("<Image name=\"Red\" xPos=\"0\" yPos=\"0\" width=\"16\" height=\"16\"/>"),
              std::string::npos);
    // The description gives no padding and one image, so the texture is the cell itself and is
    // read as 16 x 16.
    const std::string bytes = gui.saved();
    const Texel clear{0, 0, 0, 0}, red{255, 0, 0, 255};
    // Each pair straddles an edge of the shape: 2 and 3 on the near side, 12 and 13 on the far
    // side, as 16 - 3 = 13 is the first clear texel again.
    const struct {
        uint32_t x, y;
        Texel texel;
    } kCases[] = {{2, 8, clear}, {3, 8, red}, {12, 8, red}, {13, 8, clear}, {8, 2, clear}, {8, 3, red}, {8, 13, clear}};
    for (const auto& entry : kCases)
        EXPECT_EQ(texelAt(bytes, 16, 16, entry.x, entry.y), entry.texel) << entry.x << ", " << entry.y;
}

// Fills an input map by hand instead of building a description, so the expected labels depend on
// these bindings and not on the game's.
TEST(GuiImageryTest, AnActionsControlsAreTheFirstPadsButtonsAndSticksOrTheKeysAndMouseItBinds)
{
    using namespace Plinth::Testing;
    PInputs::PInputMap map;
    // The second pad is bound before the first, with another button. The "A" expected below
    // therefore shows that the pad's index decides, not the order of binding. The second button of
    // each source is its negative side, here L1 on both pads.
    for (uint32_t pad : {1u, 0u})
        ASSERT_EQ(map.addInputSource("SWING", PInputs::PInputSourceJoypadButton(padButton(pad ? "Button_Circle" : "Button_Cross"),
                                                                                 padButton("Button_L1"), pad)),
                  PE_OK);
    // One source with a key for each side: Left Shift answers the positive direction and Space the
    // negative one.
    ASSERT_EQ(map.addInputSource("SWING", PInputs::PInputSourceKey(key("Key_Left_Shift"), key("Key_Space"))), PE_OK);
    ASSERT_EQ(map.addInputSource("SWING", PInputs::PInputSourceMouseButton(mouseButton("Button_LeftMB"))), PE_OK);
    ASSERT_EQ(map.addInputSource("SWING", PInputs::PInputSourceKey(key("Key_Numpad_Enter"))), PE_OK);
    ASSERT_EQ(map.addInputSource("AIM", PInputs::PInputSourceJoypadAxis(PInputs::PInputAxisSemantic::findByName("XAxis_1"))),
              PE_OK);
    // Movement in X and in Y are two sources but one thing to show the player, so they must come
    // out as a single "Mouse". The wheel keeps a label of its own.
    ASSERT_EQ(map.addInputSource("AIM", PInputs::PInputSourceMouseDeltaX()), PE_OK);
    ASSERT_EQ(map.addInputSource("AIM", PInputs::PInputSourceMouseDeltaY()), PE_OK);
    ASSERT_EQ(map.addInputSource("AIM", PInputs::PInputSourceMouseDeltaWheel()), PE_OK);

    // The negative flag picks which side of a source is shown. For SWING on the keys the positive
    // side lists three controls in the order they were bound, while the negative side has Space
    // alone, since the mouse button and Enter were bound without a second control. An action that
    // is not in the map gives an empty list.
    const struct {
        const char* action;
        ControlDevice device;
        bool negative;
        std::vector<std::string> labels;
    } kCases[] = {
        {"SWING", ControlDevice::Pad, false, {"A"}},
        {"SWING", ControlDevice::Pad, true, {"LB"}},
        {"SWING", ControlDevice::Keys, false, {"Shift", "LMB", "Enter"}},
        {"SWING", ControlDevice::Keys, true, {"Space"}},
        {"AIM", ControlDevice::Pad, false, {"R stick"}},
        {"AIM", ControlDevice::Keys, false, {"Mouse", "Wheel"}},
        {"NOTHING", ControlDevice::Keys, false, {}},
    };
    for (const auto& entry : kCases) {
        // A fresh list for each case, because the finder adds to the list it is given.
        std::vector<ControlGlyph> glyphs;
        // The result must be true exactly when the case expects labels.
        EXPECT_EQ(findControlGlyphs(map, entry.action, entry.device, entry.negative, glyphs), !entry.labels.empty());
        std::vector<std::string> labels;
        for (const ControlGlyph& glyph : glyphs)
            labels.push_back(glyph.m_label);
        EXPECT_EQ(labels, entry.labels) << entry.action << " " << int(entry.device) << " " << entry.negative;
    }
    // Found again into the same list, the glyphs are bound but not listed twice.
    std::vector<ControlGlyph> face;
    // The second call returns true though it adds nothing: the result tells whether the action is
    // bound, not whether the list grew. This lets a caller gather the glyphs of several actions in
    // one list.
    ASSERT_TRUE(findControlGlyphs(map, "SWING", ControlDevice::Pad, false, face));
    EXPECT_TRUE(findControlGlyphs(map, "SWING", ControlDevice::Pad, false, face));
    // A face button is a disc in its own colour; the other pad controls share one plate.
    ASSERT_EQ(face.size(), 1u);
    EXPECT_EQ(face[0].m_kind, ControlGlyph::Kind::FaceButton);
    // Channels are in the order red, green, blue, so this says that the A button is more green
    // than red without fixing its exact shade.
    EXPECT_GT(face[0].m_colour[1], face[0].m_colour[0]);
}

// The help's pictures list the game's own bindings: a row of the confirm action shows the pad's A
// (a green disc) and the key cap of Enter (a pale plate), and its label.
TEST(GuiImageryTest, APictureOfControlsDrawsTheGamesBindingsOfEachRow)
{
    // The row names no device, so both the pad's and the keyboard's controls are drawn beside the
    // text.
    GuiBuild gui;
    ASSERT_TRUE(gui.build(buildGuiCluster, std::string("image_sets:\n"
                                                       "  - name: Controls\n"
                                                       "    cell: [260, 60]\n"
                                                       "    columns: 1\n"
                                                       "    face: ") + kFace + "\n"
                                                       "    images:\n"
                                                       "      - {name: Menus, shape: fill, colour: [0, 0, 0, 1], "
                                                       "text: MENUS, text_pixels: 10, "
                                                       "controls: [{action: NAVPROC, text: Confirm}]}\n"))
        << gui.error();
    // One image in one column without padding, so the texture is exactly the cell of 260 x 60.
    const std::string bytes = gui.saved();
    // The picture is checked by counting texels of a kind within a region, as exact positions
    // would tie the test to the font and the spacing. The limits are well below full strength to
    // take in softened edges.
    int green = 0, pale = 0, inked = 0;
    for (uint32_t y = 0; y < 60; ++y) {
        for (uint32_t x = 0; x < 260; ++x) {
            const Texel texel = texelAt(bytes, 260, 60, x, y);
            // The button is looked for in the first 40 columns: strong green with little red or
            // blue, which neither the black ground nor the pale caps can meet.
            green += x < 40 && texel[1] > 150 && texel[0] < 80 && texel[2] < 80;
            // Rows up to 18 are left out here and for the label, so that the light letters of the
            // MENUS heading are not counted as a key cap or as the row's text.
            pale += x < 120 && texel[0] > 220 && texel[1] > 220 && texel[2] > 210 && y > 18;
            inked += x > 170 && texel[0] > 200 && texel[1] > 200 && texel[2] > 200 && y > 18;
        }
    }
    EXPECT_GT(green, 100) << "the A button";
    EXPECT_GT(pale, 100) << "the key caps";
    EXPECT_GT(inked, 10) << "the label";
}

// The tint multiplies each channel of the white fill: 0.5 * 255 = 127.5 is rounded to 128, and
// 0.25 * 255 = 63.75 to 64. A channel tinted by 1 stays at 255.
TEST(GuiImageryTest, ATintShadesEveryImageOfTheSet)
{
    GuiBuild gui;
    ASSERT_TRUE(gui.build(buildGuiCluster, "image_sets:\n  - name: Shade\n    cell: [2, 2]\n    columns: 1\n"
                                           "    tint: [0.5, 1, 0.25, 1]\n"
                                           "    images: [{name: White, shape: fill, colour: [1, 1, 1, 1]}]\n"))
        << gui.error();
    EXPECT_EQ(texelAt(gui.saved(), 2, 2, 1, 1), (Texel{128, 255, 64, 255}));
}

// One glyph font makes a whole family of assets whose names derive from its own: the font Tiny
// with its file Tiny.font, and the imageset TinyGlyphs with its file and its texture.
TEST(GuiImageryTest, AGlyphFontPublishesItsGlyphTextureImagesetAndFont)
{
    GuiBuild gui;
    ASSERT_TRUE(gui.build(buildGuiCluster, std::string("glyph_fonts:\n  - {name: Tiny, face: ") + kFace +
                                               ", pixels: 12, width: 128}\n"))
        << gui.error();
    const auto* font = findPublished<Gui::Font>("Tiny");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->mFontName.getText(), "Tiny.font");
    // The chain must lead from the font to its imageset and from there to the texture, each link
    // being the published object itself.
    ASSERT_EQ(font->mImageset, findPublished<Gui::Imageset>("TinyGlyphs"));
    EXPECT_EQ(font->mImageset->mImagesetTexture, findPublished<PRendering::PTexture2D>("TinyGlyphs.texture"));
    const std::string text = textOf(*findPublished<RawDataBlock>("Tiny.font"));
    EXPECT_NE(text.find("name=\"Tiny\" filename=\"TinyGlyphs\""), std::string::npos);
    // 65 is the code point of A. The font file maps it to the image "Glyph65", and the imageset
    // file must use the same name, since that name is what ties the two files together.
    EXPECT_NE(text.find("<Mapping codepoint=\"65\" image=\"Glyph65\""), std::string::npos);
    EXPECT_NE(textOf(*findPublished<RawDataBlock>("TinyGlyphs.imageset")).find("<Image name=\"Glyph65\""),
              std::string::npos);
}

// Covers the references a description can make: a set to a layout of the same description, and an
// effect and a story to things that the dependencies publish.
TEST(GuiBuilderTest, SetsEffectsAndStoriesPointAtWhatTheClusterAndItsDependenciesPublish)
{
    GuiBuild fine;
    ASSERT_TRUE(fine.build(buildGuiCluster,
                           "dependencies: [effects/CEGUIWindow.qz, gui/HarvoGui.qz]\n"
                           "files: [Box.layout]\n"
                           "layouts: [{name: Box, file: Box.layout, schemes: [Harvo]}]\n"
                           "layout_sets:\n  - {name: \"BoxScreens.ags#BoxLayouts\", layouts: [Box]}\n"
                           "shader_effects: [{name: Shine, shader: GuiGlow}]\n"
                           "story_sets:\n  - name: Stories\n    stories:\n      - name: Box_Open\n        entries:\n"
                           "          - {window: Box/Panel, animation: AlphaFadeIn, start: 0}\n"))
        << fine.error();
    const auto* set = findPublished<Gui::LayoutCollection>("BoxScreens.ags#BoxLayouts");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->mLayouts.getCount(), 1u);
    EXPECT_EQ(set->mLayouts[0], findPublished<Gui::Layout>("Box"));
    // Looks through the built cluster itself, so effects of the dependencies do not add to the
    // count.
    const auto effects = allOf<Gui::ShaderEffect>(fine.cluster().cluster());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_STREQ(effects[0]->mName.getText(), "Shine");
    // The description says "GuiGlow" and the builder looks for "GuiGlow.fx", so descriptions leave
    // the suffix out.
    EXPECT_EQ(effects[0]->mShader, findPublished<PRendering::PEffectVariant>("GuiGlow.fx"));
    // The story plays an animation of the static cluster's library.
    const auto* stories = findPublished<Gui::AnimationStoryInstanceSet>("Stories");
    ASSERT_NE(stories, nullptr);
    // The story is found by name once its window and its animation have been accepted. The
    // description lists no animation file, so AlphaFadeIn has to come from a dependency.
    EXPECT_NE(stories->findInstance("Box_Open"), nullptr);
}

TEST(GuiBuilderTest, MalformedImageryEffectsAndLibrariesAreRefusedAtTheirLine)
{
    const std::string set = "image_sets:\n  - name: S\n    cell: [8, 8]\n    columns: 2\n    images:\n";
    const struct {
        std::string text;
        const char* refusal;
    } kCases[] = {
        {set + "      - {name: A, shape: star, colour: [1, 1, 1, 1]}\n", "bad.yaml:6: unknown shape \"star\""},
        {set + "      - {name: A, shape: gradient, colour: [1, 1, 1, 1]}\n",
         "bad.yaml:6: a gradient needs its \"bottom\" colour"},
        {set + "      - {name: A, shape: triangle, direction: sideways, colour: [1, 1, 1, 1]}\n",
         "bad.yaml:6: unknown direction \"sideways\""},
        {set + "      - {name: A, shape: blank}\n      - {name: A, shape: blank}\n",
         "bad.yaml:7: the image \"A\" is named twice"},
        {set + "      - {name: A, shape: blank, text: A}\n", "bad.yaml:2: missing \"face\""},
        {set + "      - {name: A, shape: blank, device: feet, controls: [{action: NAVPROC, text: Go}]}\n",
         "bad.yaml:6: unknown device \"feet\""},
        {set + "      - {name: A, shape: blank, device: pad, controls: [{action: JUMP_CATCH, text: Go},\n"
               "                                                   {action: MOVE_FIELDER_KEYS_X, text: Run}]}\n",
         "bad.yaml:7: the input map binds nothing of the device to \"MOVE_FIELDER_KEYS_X\""},
        {set + "      - {name: A, shape: blank, controls: [{action: NAVPROC}]}\n", "bad.yaml:6: expected \"text\""},
        {set + "      - {name: A, shape: blank, key_of: HELP_EXIT}\n",
         "bad.yaml:6: the input map binds no key to \"HELP_EXIT\""},
        {"image_sets:\n  - name: S\n    cell: [8, 8]\n    columns: 2\n    margin: 4\n    images:\n"
         "      - {name: A, shape: blank}\n",
         "bad.yaml:5: the margin leaves nothing of the cell"},
        {"image_sets:\n  - name: S\n    cell: [1500, 8]\n    columns: 2\n    images:\n"
         "      - {name: A, shape: blank}\n      - {name: B, shape: blank}\n",
         "bad.yaml:6: the images do not fit a texture of 2048 x 2048"},
        {"glyph_fonts:\n  - {name: F, face: /nowhere.ttf, pixels: 12, width: 128}\n",
         "bad.yaml:2: cannot read the font face \"/nowhere.ttf\""},
        {"dependencies: [effects/CEGUIWindow.qz]\nshader_effects: [{name: Dull, shader: GuiMatte}]\n",
         "bad.yaml:2: no dependency publishes the effect \"GuiMatte.fx\""},
        {"dependencies: [effects/CEGUIWindow.qz, gui/HarvoGui.qz]\nfiles: [Box.layout]\nlayouts: [{name: Box, file: Box.layout}]\n"
         "layout_sets: [{name: Sets, layouts: [Box, Nowhere]}]\n",
         "bad.yaml:4: no such asset \"Nowhere\""},
        {"dependencies: [effects/CEGUIWindow.qz, gui/HarvoGui.qz]\nfiles: [Fades.anims]\n"
         "animation_libraries: [{name: Again, files: [Fades.anims]}]\n",
         "Fades.anims:1: animation \"AlphaFadeIn\" is defined twice"},
    };
    for (const auto& entry : kCases) {
        // A new build for each case, so that no error or half-built cluster is carried into the
        // next one.
        GuiBuild gui;
        EXPECT_FALSE(gui.build(buildGuiCluster, entry.text)) << entry.text;
        // The whole message is compared, so rewording a refusal in the builders means changing it
        // here too.
        EXPECT_EQ(gui.error(), entry.refusal) << entry.text;
    }
}

const std::string kSharedDependencies =
    "  dependencies: [effects/CEGUIWindow.qz, gui/HarvoGui.qz, gui/SharedUIScreens.ags.qz,\n"
    "                 gui/animations/ConfirmationDialogAnimations.ags.qz]\n  nodes: []\n  entities:\n";

// Three entities with different requests in one level, so that each can be checked for the
// components it asked for and for the absence of others.
TEST(GuiEntityTest, AnEntityGetsTheGuiInputAndDatabaseComponentsItsDescriptionAsksFor)
{
    GuiBuild level;
    ASSERT_TRUE(level.build(buildLevel,
                            "level:\n" + kSharedDependencies +
                                "    - name: ConfirmationDialog\n      logic: ConfirmationDialog\n"
                                "      layouts: \"harvo/media/gui/SharedUIScreens.ags#ConfirmationDialogLayouts\"\n"
                                "      stories: \"harvo/media/gui/animations/ConfirmationDialogAnimations.ags#"
                                "ConfirmationDialog_anim_stories\"\n"
                                "      input: true\n      hide_on_pause: true\n"
                                "    - name: SaveSimulationState\n      logic: SaveSimulationState\n"
                                "      database: true\n"
                                "    - name: LoadingTransition\n      logic: LoadingTransition\n"
                                "      layouts: [LoadingTransition]\n"))
        << level.error();
    std::map<std::string, const PEntity*> entities;
    // Entities are reached through their name components. A repeated name would overwrite the
    // earlier entry and leave the map smaller than the three entities asserted next.
    for (const PNameComponent* name : allOf<PNameComponent>(level.cluster().cluster()))
        entities[name->m_name.getText()] = name->getEntity();
    ASSERT_EQ(entities.size(), 3u);

    const PEntity& dialog = *entities["ConfirmationDialog"];
    const auto* gui = Game::findComponent<Game::GuiComponent>(dialog);
    ASSERT_NE(gui, nullptr);
    // A single string after "layouts" names a published set, and the component must point to that
    // very set. The stories work the same way.
    EXPECT_EQ(gui->mLayouts, findPublished<Gui::LayoutCollection>("harvo/media/gui/SharedUIScreens.ags#ConfirmationDialogLayouts"));
    EXPECT_EQ(gui->mAnimationStoryInstances,
              findPublished<Gui::AnimationStoryInstanceSet>(
                  "harvo/media/gui/animations/ConfirmationDialogAnimations.ags#ConfirmationDialog_anim_stories"));
    EXPECT_TRUE(gui->mHideOnPause);
    EXPECT_NE(Game::findComponent<Game::InputComponent>(dialog), nullptr);
    // The dialog asks for no database, and a component it did not ask for must not be there.
    EXPECT_EQ(Game::findComponent<Game::DbComponent>(dialog), nullptr);

    const PEntity& save = *entities["SaveSimulationState"];
    EXPECT_EQ(Game::findComponent<Game::GuiComponent>(save), nullptr);
    EXPECT_EQ(Game::findComponent<Game::InputComponent>(save), nullptr);
    // The save entity is the reverse of the dialog: a database component and neither GUI nor
    // input.
    EXPECT_NE(Game::findComponent<Game::DbComponent>(save), nullptr);

    // Listed layouts make a set of the entity's own.
    const auto* listed = Game::findComponent<Game::GuiComponent>(*entities["LoadingTransition"]);
    ASSERT_NE(listed, nullptr);
    // A list after "layouts" names single layouts instead of a set. The new set holds the
    // dependency's own layout object, not a copy of it.
    ASSERT_EQ(listed->mLayouts->mLayouts.getCount(), 1u);
    EXPECT_EQ(listed->mLayouts->mLayouts[0], findPublished<Gui::Layout>("LoadingTransition"));
    // Without "stories" the pointer stays null, and hiding on pause is off unless asked for.
    EXPECT_EQ(listed->mAnimationStoryInstances, nullptr);
    EXPECT_FALSE(listed->mHideOnPause);
}

TEST(GuiEntityTest, EntitiesNamingSetsNothingPublishesAreRefusedAtTheirLine)
{
    const std::string entity = "    - name: Dialog\n      logic: ConfirmationDialog\n";
    const struct {
        std::string lines;
        const char* refusal;
    } kCases[] = {
        {"      layouts: \"SharedUIScreens.ags#Nothing\"\n",
         "bad.yaml:8: no dependency publishes the layout set \"SharedUIScreens.ags#Nothing\""},
        {"      layouts: [ConfirmationDialog]\n      stories: Tales\n",
         "bad.yaml:9: no dependency publishes the story set \"Tales\""},
        {"      hide_on_pause: true\n", "bad.yaml:8: an entity without layouts or stories has nothing to hide"},
        {"      input: maybe\n", "bad.yaml:8: \"input\" must be true or false"},
    };
    for (const auto& entry : kCases) {
        GuiBuild level;
        EXPECT_FALSE(level.build(buildLevel, "level:\n" + kSharedDependencies + entity + entry.lines)) << entry.lines;
        EXPECT_EQ(level.error(), entry.refusal) << entry.lines;
    }
}

// The static GUI cluster and the shared overlays' clusters of the runtime tree, in the game's order.
class GuiBuiltMediaTest : public ::testing::Test {
protected:
    // The asset classes are registered before any cluster is loaded. A fatal failure here makes
    // gtest skip the test's body, so the tests can take the clusters as loaded.
    void SetUp() override
    {
        ASSERT_TRUE(registerGuiAssetClasses());
        ASSERT_EQ(loadBuiltMedia({"effects/CEGUIWindow.qz", "gui/HarvoGui.qz", "gui/SharedUIScreens.ags.qz",
                                  "gui/front_end_ui.ags.qz", "gui/animations/ConfirmationDialogAnimations.ags.qz"},
                                 m_clusters),
                  "");
    }

    // Owns the loaded clusters for the length of one test. gtest makes a new fixture for each
    // test, so each one loads them again and pointers to published assets must not be kept between
    // tests.
    std::vector<std::unique_ptr<PCluster>> m_clusters;
};

TEST_F(GuiBuiltMediaTest, TheOverlaysLayoutAndStorySetsArePublishedUnderTheNamesTheMenusLoad)
{
    // The files are listed in the order the set must hold them, since they are compared index by
    // index below.
    const struct {
        const char* set;
        std::vector<const char*> files;
    } kLayoutSets[] = {
        {"harvo/media/gui/SharedUIScreens.ags#ConfirmationDialogLayouts", {"ConfirmationDialog.layout"}},
        {"harvo/media/gui/SharedUIScreens.ags#SavingGameOverlayLayouts", {"SavingInProgress.layout"}},
        {"harvo/media/gui/SharedUIScreens.ags#ControllerDisconnectedLayouts",
         {"ControllerDisconnected.layout", "NoUsersPresent.layout"}},
        {"harvo/media/gui/SharedUIScreens.ags#LoadingTransitionLayouts", {"LoadingTransition.layout"}},
        {"harvo/media/gui/SharedUIScreens.ags#BlackScreenTransitionLayouts", {"BlackTransition.layout"}},
        {"harvo/media/gui/SharedUIScreens.ags#SteamKBInputLayouts", {"SteamKBInput.layout"}},
        {"harvo/media/gui/SharedUIScreens.ags#JoinCoopGameLayouts", {"JoinCoopGameOverlay.layout"}},
        {"harvo/media/gui/front_end_ui.ags#SeasonEgoAdjustLayouts", {"SeasonEgoAdjust.layout"}},
        {"harvo/media/gui/front_end_ui.ags#BackgroundCycleLayouts", {"BackgroundCycle.layout", "FenceBackground.layout"}},
    };
    for (const auto& entry : kLayoutSets) {
        const auto* set = published<Gui::LayoutCollection>(entry.set);
        ASSERT_NE(set, nullptr) << entry.set;
        // Fatal, because the loop uses the same index for the set and for the expected files and
        // would run past the shorter list.
        ASSERT_EQ(set->mLayouts.getCount(), entry.files.size()) << entry.set;
        for (uint32_t i = 0; i < set->mLayouts.getCount(); ++i)
            EXPECT_STREQ(set->mLayouts[i]->mLayoutName.getText(), entry.files[i]) << entry.set;
    }
    const std::string stories = "harvo/media/gui/animations/ConfirmationDialogAnimations.ags#";
    // Set and prefix are given apart because they do not always agree: the set
    // SteamKBInputOverlay_anim_stories holds stories such as "SteamKBInput_Open".
    const struct {
        const char* set;
        const char* prefix;
    } kStorySets[] = {
        {"ConfirmationDialog_anim_stories", "ConfirmationDialog"},
        {"SeasonModeEgoAdjustmentOverlay_anim_stories", "SeasonModeEgoAdjustmentOverlay"},
        {"SteamKBInputOverlay_anim_stories", "SteamKBInput"},
        {"JoinCoopGameDialog_anim_stories", "JoinCoopGameDialog"},
    };
    for (const auto& entry : kStorySets) {
        const auto* set = published<Gui::AnimationStoryInstanceSet>(stories + entry.set);
        ASSERT_NE(set, nullptr) << entry.set;
        for (const char* suffix : {"_Open", "_Ok", "_Cancel"})
            EXPECT_NE(set->findInstance((std::string(entry.prefix) + suffix).c_str()), nullptr) << entry.prefix << suffix;
    }
}

// Called by expat at each opening tag. The first argument is the user data and must be the
// std::set<std::string> given to XML_SetUserData, as the cast below cannot check it.
void XMLCALL collectDefinition(void* names, const XML_Char* element, const XML_Char** attributes)
{
    if (std::string(element) != "AnimationDefinition")
        return;
    // expat passes names and values in turn, ending with a null pointer, so the step is 2 and each
    // value follows its name.
    for (const XML_Char** attribute = attributes; *attribute; attribute += 2)
        if (std::string(attribute[0]) == "name")
            static_cast<std::set<std::string>*>(names)->insert(attribute[1]);
}

TEST_F(GuiBuiltMediaTest, TheStaticLibraryDefinesEveryAnimationTheMenusPlay)
{
    const auto* library = published<Gui::AnimationLibrary>("MenuAnimations");
    ASSERT_NE(library, nullptr);
    // Filled across all files of the library, since an animation may be defined in any of them.
    std::set<std::string> defined;
    for (uint32_t i = 0; i < library->mAnimationDefinitions.getCount(); ++i) {
        // The library holds the names of its files, and each file is a published block of its own.
        const auto* file = published<RawDataBlock>(library->mAnimationDefinitions[i].getText());
        ASSERT_NE(file, nullptr);
        // An expat parser takes one document, so each file gets a new one.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &defined);
        XML_SetStartElementHandler(parser, collectDefinition);
        // The final 1 says that this is the whole document, so a file that breaks off early is an
        // error too.
        EXPECT_NE(XML_Parse(parser, reinterpret_cast<const char*>(file->getBytes()), int(file->getSize()), 1),
                  XML_STATUS_ERROR);
        XML_ParserFree(parser);
    }
    // The library may define more than these; the test asks just that none of them is lacking.
    for (const char* name : {"ButtonControlButtonPushed", "ArrowAnim", "AlphaFadeIn", "AlphaFadeOut", "AlphaFade01",
                             "AlphaFade10", "Alpha010", "BackgroundCycle", "BackgroundFenceSlide",
                             "SpinnerControlArrowLeft", "SpinnerControlArrowRight", "SpinnerControlArrowUp",
                             "SpinnerControlArrowDown", "ZRattle", "RotatePlayerCardOut", "RotatePlayerCardIn",
                             "ModifierIconPulse", "FlipBookChasingArrows"})
        EXPECT_TRUE(defined.count(name)) << name;
}

// The names of an imageset file's images.
std::set<std::string> imageNames(const std::string& imageset)
{
    // Takes the set's name without its suffix. When the file is not published, the failure is
    // recorded and an empty set returned, because ASSERT cannot be used in a function with a
    // result; the caller's lookups then fail as well.
    const auto* file = published<RawDataBlock>(imageset + ".imageset");
    EXPECT_NE(file, nullptr) << imageset;
    std::set<std::string> names;
    if (!file)
        return names;
    const std::string text = textOf(*file);
    // Includes the space after "<Image", so the file's "<Imageset" element does not match. It
    // relies on the name being the first attribute, as the builder writes it.
    const std::string key = "<Image name=\"";
    // A name starts at + key.size() and ends before the next quote. For "Lock" with the key at 0,
    // the key is 13 long and the closing quote is at 17, so 17 - 0 - 13 = 4 letters are taken.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        names.insert(text.substr(at + key.size(), text.find('"', at + key.size()) - at - key.size()));
    return names;
}

TEST_F(GuiBuiltMediaTest, EveryModifierRankOfTheTemplateDatabaseHasItsIconInEachModifierSet)
{
    sqlite3* database = nullptr;
    sqlite3_stmt* query = nullptr;
    // Opened read-only, so the test cannot change the database, and a wrong path fails instead of
    // creating an empty file.
    ASSERT_EQ(sqlite3_open_v2(HARVO_MEDIA_BUILD_DIR "/harvo/media/database/harvo.sqlite", &database, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT iconName FROM modifiers_ranks", -1, &query, nullptr), SQLITE_OK);
    std::vector<std::string> icons;
    // Each name is copied into a string at once, because SQLite's pointer is valid only until the
    // statement is stepped again or finalized.
    while (sqlite3_step(query) == SQLITE_ROW)
        icons.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    // The statement has to go before the connection, as sqlite3_close refuses to close while one
    // is still open.
    sqlite3_finalize(query);
    sqlite3_close(database);
    // With no icons the loops below would check nothing and pass.
    ASSERT_FALSE(icons.empty());
    // Each of the five sets must carry the full list, so a new rank in the database needs its icon
    // drawn in all of them.
    for (const char* set : {"Modifiers", "ModifiersInactive", "Modifiers_Micro_Bronze", "Modifiers_Micro_Silver",
                            "Modifiers_Micro_Gold"}) {
        const std::set<std::string> names = imageNames(set);
        for (const std::string& icon : icons)
            EXPECT_TRUE(names.count(icon)) << set << " lacks " << icon;
        // The empty slots are not ranks and are not taken from the query, so they are listed here.
        for (const char* slot : {"EmptySlot", "EmptySlotGear", "EmptySlotTraining", "EmptySlotCoaching",
                                 "EmptySlotVanity", "EmptySlotQuestion"})
            EXPECT_TRUE(names.count(slot)) << set << " lacks " << slot;
    }
}

TEST_F(GuiBuiltMediaTest, TheTeamScreensFindTheirContractStarsStaffAndLockImages)
{
    const struct {
        const char* set;
        std::vector<const char*> images;
    } sets[] = {
        {"ModifiersCommon", {"Contract", "Star1", "Star2", "Star3", "CoachSmall", "EstheticianSmall",
                             "OfficeManagerSmall", "TrainerSmall"}},
        {"LockImages", {"Lock"}},
    };
    // The file is read once for each set, and the message names both the set and the image it
    // lacks.
    for (const auto& set : sets) {
        const std::set<std::string> names = imageNames(set.set);
        for (const char* image : set.images)
            EXPECT_TRUE(names.count(image)) << set.set << " lacks " << image;
    }
}

// The cube is stored as a strip of 16 slices, each 16 x 16: red runs along a slice, green down it,
// and blue picks the slice, so x = blue * 16 + red and y = green. A step is 255 / 15 = 17.
TEST(GuiColourCorrectionTest, TheCardsLookupCubeMapsEveryColourToItself)
{
    std::string bytes;
    ASSERT_TRUE(readMedia("maps/colorcorrection/ColorCorrection.qz", bytes));
    // The corners give the pure colours, and (21, 3) checks the axes against each other: 21 = 1 *
    // 16 + 5, so red is 5 * 17 = 85, green 3 * 17 = 51 and blue 1 * 17 = 17. Swapped axes could
    // not give that texel.
    const struct {
        uint32_t x, y;
        Texel texel;
    } kCases[] = {
        {0, 0, {0, 0, 0, 255}}, {15, 0, {255, 0, 0, 255}}, {0, 15, {0, 255, 0, 255}},
        {240, 0, {0, 0, 255, 255}}, {255, 15, {255, 255, 255, 255}}, {21, 3, {85, 51, 17, 255}},
    };
    for (const auto& entry : kCases)
        EXPECT_EQ(texelAt(bytes, 256, 16, entry.x, entry.y), entry.texel) << entry.x << ", " << entry.y;
    std::vector<std::unique_ptr<PCluster>> clusters;
    // The texels came from the raw file; now the cluster is loaded as well to look at the texture
    // object it publishes.
    ASSERT_EQ(loadBuiltMedia({"maps/colorcorrection/ColorCorrection.qz"}, clusters), "");
    const auto* cube = published<PRendering::PTexture2D>("harvo/media/maps/colorcorrection/clut_tradingcards_CMYK.dds");
    ASSERT_NE(cube, nullptr);
    // A lookup table must not be blended into smaller levels, and the reads above also count on
    // the full-size level ending the file.
    EXPECT_EQ(cube->m_mipmapCount, 0u);
}

} // namespace
