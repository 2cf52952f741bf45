/*
 * Checks the static table of render data types and the process-wide list that registration fills
 * from it. The first test only reads the table, while the second registers it, inspects the list
 * and unregisters. The second needs an empty list to begin with and leaves it empty again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;

using Plinth::PGeometry::PRenderDataType;

namespace EngineVocabularyTests {

using Testing::Names;
using Testing::allDistinct;
using Testing::listedNames;
using Testing::valueNames;

// ---- render data types

TEST(RenderDataTypes, TwentyNineTypesFiveOfThemPerInstance)
{
    const auto types = PRenderDataType::getStaticTypes();
    ASSERT_EQ(types.size(), 29u);
    EXPECT_TRUE(allDistinct(valueNames(types)));
    Names perInstance;
    for (const PRenderDataType& type : types) {
        // Compares addresses, so the lookup must answer the table's own entry and not an equal
        // copy.
        EXPECT_EQ(PRenderDataType::findStaticType(type.getName()), &type);
        if (type.isPerInstance())
            perInstance.push_back(type.getName());
    }
    EXPECT_EQ(perInstance, Names({"InstanceTransform0", "InstanceTransform1", "InstanceTransform2",
                                  "InstanceUserData0", "InstanceUserData1"}));
    EXPECT_EQ(PRenderDataType::findStaticType("vertex"), nullptr);
    EXPECT_EQ(PRenderDataType::findStaticType(nullptr), nullptr);
}

TEST(RenderDataTypes, TheGeometryModuleEntersThemInTableOrder)
{
    ASSERT_EQ(PRenderDataType::getFirst(), nullptr);
    ASSERT_EQ(PRenderDataType::registerStaticTypes(), PE_OK);
    const Names listed = listedNames<PRenderDataType>();
    ASSERT_EQ(listed.size(), 29u);
    // The list reads backwards from the table: InstanceUserData1, the last per-instance name in
    // table order, comes out first.
    EXPECT_EQ(listed.front(), "InstanceUserData1");
    EXPECT_EQ(listed.back(), "Binormal");
    // "NULL" is an ordinary name of the family.
    EXPECT_EQ(getNamedSemanticDescriptorFor<PRenderDataType>().findValueByName("NULL"), PRenderDataType::findStaticType("NULL"));
    // Names already listed are refused, and a single unregister afterwards still empties the list.
    EXPECT_EQ(PRenderDataType::registerStaticTypes(), PE_DUPLICATE_NAME);
    PRenderDataType::unregisterStaticTypes();
    EXPECT_EQ(PRenderDataType::getFirst(), nullptr);
}

} // namespace EngineVocabularyTests
