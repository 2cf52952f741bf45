// The binding of shader semantic names to render data types: the internal table as data, lookups in
// both directions with user bindings first, the dump, and semantic indices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PVertexSemanticBindings.h"
#include "engine/geometry/tests/GeometryFixtures.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Plinth::PGeometry::Testing::renderDataType;

namespace {

// The order is part of the expectation. The table is compared row by row, and a type bound to
// several names is reported under its earliest row, so moving a row can change the reverse lookup.
// The dump test also relies on POSITION being row 0 and BLENDINDICES row 53.
const std::vector<std::pair<std::string, std::string>> kInternalTable = {
    {"POSITION", "Vertex"},         {"VERTEX", "Vertex"},
    {"NORMAL", "Normal"},           {"TEXCOORD", "ST"},
    {"TEXCOORD0", "ST"},            {"TEXCOORD1", "ST"},
    {"TEXCOORD2", "ST"},            {"TEXCOORD3", "ST"},
    {"TEXCOORD4", "ST"},            {"TEXCOORD5", "ST"},
    {"TEXCOORD6", "ST"},            {"TEXCOORD7", "ST"},
    {"TEXCOORD8", "ST"},            {"TEXCOORD9", "ST"},
    {"TEX0", "ST"},                 {"TEX1", "ST"},
    {"TEX2", "ST"},                 {"TEX3", "ST"},
    {"TEX4", "ST"},                 {"TEX5", "ST"},
    {"TEX6", "ST"},                 {"TEX7", "ST"},
    {"TEX8", "ST"},                 {"TEX9", "ST"},
    {"UV", "ST"},                   {"FACE", "ST"},
    {"SPECULAR", "Color"},          {"COLOR", "Color"},
    {"COLOR0", "Color"},            {"COLOR1", "Color"},
    {"COLORRGB", "Color"},          {"TANGENT", "Tangent"},
    {"BINORMAL", "Binormal"},       {"BITANGENT", "Binormal"},
    {"WEIGHT", "SkinWeights"},      {"JOINT", "SkinIndices"},
    {"BIND_SHAPE_POSITION", "SkinnableVertex"}, {"BIND_SHAPE_NORMAL", "SkinnableNormal"},
    {"JOINTS_AND_WEIGHTS", "SkinWeights"},      {"ATTR0", "Vertex"},
    {"ATTR1", "SkinWeights"},       {"ATTR2", "Normal"},
    {"ATTR3", "Color"},             {"ATTR4", "Color"},
    {"ATTR7", "SkinIndices"},       {"ATTR14", "Tangent"},
    {"ATTR15", "Binormal"},         {"TEXTANGENT", "Tangent"},
    {"TEXBINORMAL", "Binormal"},    {"TEXBITANGENT", "Binormal"},
    {"WPOS", "ScreenVertex"},       {"HPOS", "ScreenVertex"},
    {"BLENDWEIGHTS", "SkinWeights"}, {"BLENDINDICES", "SkinIndices"},
};

TEST(SemanticBindings, TheInternalTableHoldsFiftyFourBindingsInOrder)
{
    const auto table = getInternalSemanticBindings();
    // Must stop the test on failure: the loop uses the size of the real table to index the
    // expected one.
    ASSERT_EQ(table.size(), 54u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].m_semantic, kInternalTable[i].first) << i;
        EXPECT_EQ(table[i].m_renderDataType, kInternalTable[i].second) << i;
        // Each row names its type as text, so a misspelt type would only show up as a failed
        // lookup. This check catches it in the table.
        EXPECT_NE(PGeometry::PRenderDataType::findStaticType(table[i].m_renderDataType), nullptr) << i;
    }
}

TEST(SemanticBindings, NamesFindTypesIgnoringCaseAndTypesTheirFirstName)
{
    // "POS" begins "POSITION" yet finds nothing: letter case is ignored, but the whole name must
    // match.
    const struct {
        const char* name;
        const char* type;
    } byName[] = {{"position", "Vertex"}, {"Position", "Vertex"}, {"POSITION", "Vertex"}, {"texcoord3", "ST"},
                  {"BlendIndices", "SkinIndices"}, {"POS", nullptr}, {nullptr, nullptr}};
    for (const auto& c : byName)
        EXPECT_EQ(findRenderDataTypeBySemantic(c.name), c.type ? renderDataType(c.type) : nullptr)
            << (c.name ? c.name : "(null)");

    // Where several names share a type, the earliest row wins: Color answers SPECULAR because that
    // row stands before COLOR, and ScreenVertex answers WPOS before HPOS. LightMapST is in no row
    // and so has no name.
    const struct {
        const char* type;
        const char* name;
    } byType[] = {{"Vertex", "POSITION"}, {"Normal", "NORMAL"}, {"ST", "TEXCOORD"}, {"Color", "SPECULAR"},
                  {"Tangent", "TANGENT"}, {"Binormal", "BINORMAL"}, {"SkinWeights", "WEIGHT"}, {"SkinIndices", "JOINT"},
                  {"SkinnableVertex", "BIND_SHAPE_POSITION"}, {"SkinnableNormal", "BIND_SHAPE_NORMAL"},
                  {"ScreenVertex", "WPOS"}, {"LightMapST", nullptr}};
    for (const auto& c : byType) {
        const char* found = findSemanticByRenderDataType(renderDataType(c.type));
        // Null is turned into "(none)" on both sides, since a std::string must not be built from a
        // null pointer.
        EXPECT_EQ(found ? std::string(found) : std::string("(none)"), c.name ? c.name : "(none)") << c.type;
    }
    EXPECT_EQ(findSemanticByRenderDataType(nullptr), nullptr);
}

TEST(SemanticBindings, UserBindingsComeFirstWhileTheyExist)
{
    const PGeometry::PRenderDataType* screen = renderDataType("ScreenVertex");
    const PGeometry::PRenderDataType* color = renderDataType("Color");
    {
        // A binding joins the user list when constructed, at the front. After these three the
        // order is mixedCase, texcoord, position, so the newest is searched first.
        PUserSemanticBinding position("POSITION", screen);
        PUserSemanticBinding texcoord("TEXCOORD0", color);
        PUserSemanticBinding mixedCase("Position", color);
        EXPECT_EQ(PUserSemanticBinding::getFirst(), &mixedCase);
        EXPECT_EQ(findRenderDataTypeBySemantic("POSITION"), screen);
        EXPECT_EQ(findRenderDataTypeBySemantic("Position"), color);
        // Only the exact name reaches a user binding; others fall to the table.
        EXPECT_EQ(findRenderDataTypeBySemantic("position"), renderDataType("Vertex"));
        EXPECT_EQ(findRenderDataTypeBySemantic("TEXCOORD0"), color);
        // The user-only lookup does not fall back to the internal table, where NORMAL is bound.
        EXPECT_EQ(findUserRenderDataTypeBySemantic("NORMAL"), nullptr);
        EXPECT_STREQ(findSemanticByRenderDataType(screen), "POSITION");
        // Two user bindings lead to Color, TEXCOORD0 and Position; the newer one answers.
        EXPECT_STREQ(findSemanticByRenderDataType(color), "Position");
        EXPECT_STREQ(findUserSemanticByRenderDataType(color), "Position");
        EXPECT_EQ(findUserSemanticByRenderDataType(renderDataType("Normal")), nullptr);
    }
    // The bindings left the list as their scope ended. The list is shared by the whole program, so
    // one left behind would change the lookups and dump counts of other tests.
    EXPECT_EQ(PUserSemanticBinding::getFirst(), nullptr);
    EXPECT_EQ(findRenderDataTypeBySemantic("POSITION"), renderDataType("Vertex"));
    EXPECT_STREQ(findSemanticByRenderDataType(screen), "WPOS");
}

TEST(SemanticBindings, AnUnnamedUserBindingSendsTheReverseLookupToTheTable)
{
    const PGeometry::PRenderDataType* vertex = renderDataType("Vertex");
    PUserSemanticBinding older("MYPOS", vertex);
    // The newest binding of the type has no name, and the user search stops there instead of going
    // on to MYPOS. It therefore yields null, and the combined lookup takes POSITION from the
    // internal table.
    PUserSemanticBinding unnamed(nullptr, vertex);
    EXPECT_STREQ(findSemanticByRenderDataType(vertex), "POSITION");
    EXPECT_EQ(findUserSemanticByRenderDataType(vertex), nullptr);
    // A null name does not match the unnamed binding, although that binding is in the list.
    EXPECT_EQ(findRenderDataTypeBySemantic(nullptr), nullptr);
}

TEST(SemanticBindings, DumpsListBothTablesOnTheDumpChannel)
{
    PUserSemanticBinding first("HEIGHT", renderDataType("Vertex"));
    PUserSemanticBinding second("WIND", renderDataType("Color"));
    Plinth::Testing::CapturingSink sink;
    dumpSemanticBindings(true);
    // One heading, 54 internal rows, a second heading and two user rows. The assertion guards the
    // fixed positions read below.
    ASSERT_EQ(sink.m_lines.size(), 1u + 54u + 1u + 2u);
    for (const auto& line : sink.m_lines)
        EXPECT_EQ(line.channel, PChannel::Detail);
    EXPECT_EQ(sink.m_lines[0].text, "Internal Bindings:\n");
    EXPECT_EQ(sink.m_lines[1].text, "000: POSITION binds to type Vertex\n");
    EXPECT_EQ(sink.m_lines[54].text, "053: BLENDINDICES binds to type SkinIndices\n");
    EXPECT_EQ(sink.m_lines[55].text, "User Bindings:\n");
    // User rows follow list order, newest first, and their numbering restarts at 000: WIND was
    // made after HEIGHT.
    EXPECT_EQ(sink.m_lines[56].text, "000: WIND binds to type Color\n");
    EXPECT_EQ(sink.m_lines[57].text, "001: HEIGHT binds to type Vertex\n");

    sink.m_lines.clear();
    dumpSemanticBindings(false);
    // Without the user part its heading is gone too, leaving 1 + 54 lines.
    EXPECT_EQ(sink.m_lines.size(), 55u);
    sink.m_lines.clear();
    dumpUserSemanticBindings();
    // The user-only dump prints no heading, so its first line is already row 000.
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].text, "000: WIND binds to type Color\n");
}

// The whole number after the letters counts, so ATTR15 gives 15 and not 1 or 5. A name without a
// number gives 0, so the result cannot tell "TEXCOORD" from "TEXCOORD0".
TEST(SemanticBindings, TheIndexFollowsTheLeadingLetters)
{
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{"TEXCOORD3", 3}, {"ATTR15", 15}, {"POSITION", 0}, {"BIND_SHAPE_POSITION", 0}, {"TEX10", 10},
                 {"", 0}, {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(semanticIndex(c.name), c.index) << (c.name ? c.name : "(null)");
}

} // namespace
