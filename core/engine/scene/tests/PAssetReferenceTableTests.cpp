/*
 * Tests the table that finds asset references by id, by object or by filter. An id reads
 * "path#name", and one without "#" counts as both path and name in the filters. Each test creates
 * its references in a cluster of its own, then runs a list of cases against them. Exact lookup and
 * filtering differ in how they treat case, which is what the cases bring out.
 */
#include <gtest/gtest.h>

#include "engine/core/world/PCluster.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

class PAssetReferenceTableTest : public SceneTest {};

TEST_F(PAssetReferenceTableTest, PathsIgnoreCaseAndObjectNamesDoNot)
{
    PCluster cluster;
    // The last object is shared by several references, so the lookup by object further down asks
    // for the second one, which has a single reference.
    PWorldMatrix assets[3];
    const PClassDescriptor& worldMatrixClass = getClassDescriptorFor<PWorldMatrix>();
    PAssetReference* tree = PAssetReference::create("a/b#Tree", &assets[0], worldMatrixClass, cluster);
    PAssetReference* lower = PAssetReference::create("a/b#tree", &assets[1], worldMatrixClass, cluster);
    PAssetReference* plain = PAssetReference::create("Plain Name", &assets[2], worldMatrixClass, cluster);
    // A path beyond ASCII: "é" and "É" are one letter.
    PAssetReference* accented = PAssetReference::create("d/\xC3\xA9t\xC3\xA9#Leaf", &assets[2], worldMatrixClass, cluster);
    // Taken: made all the same, but outside the table.
    PAssetReference* taken = PAssetReference::create("A/B#Tree", &assets[2], worldMatrixClass, cluster);
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(taken->isInTable());
    EXPECT_EQ(PAssetReference::create(nullptr, &assets[0], worldMatrixClass, cluster), nullptr);

    struct Case {
        const char* id;
        PAssetReference* expected;
    } const cases[] = {
        {"a/b#Tree", tree}, {"A/B#Tree", tree}, {"a/b#tree", lower}, {"a/b#TREE", nullptr},
        {"PLAIN NAME", plain}, {"ab#Tree", nullptr}, {"a/b#Tre", nullptr},
        {"D/\xC3\x89T\xC3\x89#Leaf", accented}, {"d/\xC3\xA9t\xC3\xA8#Leaf", nullptr}, {"d/ete#Leaf", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PAssetReference::find(c.id), c.expected) << c.id;
    // The hash folds case over the whole id, object name included, so "a/b#Tree" and "a/b#tree"
    // collide and the lookup has to compare names exactly to tell them apart.
    EXPECT_EQ(PAssetReference::hashID("A/B#TREE"), PAssetReference::hashID("a/b#tree"));
    // Code points, not bytes, enter the hash: "é" (two bytes) counts once.
    EXPECT_EQ(PAssetReference::hashID("\xC3\xA9"), 1973u * 33u + (0xE9u & 31u));
    EXPECT_EQ(PAssetReference::findByObject(&assets[1]), lower);
}

TEST_F(PAssetReferenceTableTest, FindAllFiltersByPathNameAndClass)
{
    PCluster cluster;
    PWorldMatrix matrix;
    PCameraPerspective camera;
    PAssetReference::create("levels/town.plv#Lamp", &matrix, getClassDescriptorFor<PWorldMatrix>(), cluster);
    PAssetReference::create("levels/lamp.plv#Main", static_cast<PBase*>(&camera),
                            getClassDescriptorFor<PCameraPerspective>(), cluster);
    PAssetReference::create("streetlamp", &matrix, getClassDescriptorFor<PWorldMatrix>(), cluster);

    struct Case {
        const char* name;
        const char* path;
        const PClassDescriptor* assetClass;
        uint32_t expected;
    } const cases[] = {
        {nullptr, nullptr, nullptr, 3},
        {"LAMP", nullptr, nullptr, 2},        // town.plv's object and the name without "#"
        {nullptr, "lamp", nullptr, 2},        // lamp.plv's path and the name without "#"
        {nullptr, "#Lamp", nullptr, 1},       // a path pattern may start at the "#", no later
        {nullptr, "town.plv#", nullptr, 1},
        {nullptr, nullptr, &getClassDescriptorFor<PCamera>(), 1},
        {"main", "LEVELS/", &getClassDescriptorFor<PCameraPerspective>(), 1},
    };
    // The first case expects exactly three, so the table must hold nothing but the references made
    // above. The class filter also accepts derived classes: PCamera finds the perspective camera.
    for (const Case& c : cases) {
        PSharray<PAssetReference*> found;
        ASSERT_EQ(PAssetReference::findAll(found, c.name, c.path, c.assetClass), PE_OK);
        EXPECT_EQ(found.getCount(), c.expected) << (c.name ? c.name : "-") << " " << (c.path ? c.path : "-");
    }
}

} // namespace
