/*
 * Checks the fixed tables of particle element, emission, update and geometry generator types
 * without starting the particle module. The first test goes through the tables for counts,
 * distinct names and the links from a process to the elements it uses and the render data it
 * writes; the second pins the numbers stored on the generators. Elements and render data types are
 * compared by address, so a link must lead to the very object in the static table and not to an
 * equal copy. Some checks depend on table order, so reordering a table means changing the
 * expectations too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/particles/processes/PGeomGenProcesses.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/particles/types/PParticleProcessType.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;

using Plinth::PGeometry::PRenderDataType;

namespace ParticleTypeTests {

using Testing::Names;
using Testing::allDistinct;
using Testing::valueNames;

// Shared by updates and generators, which both answer getElementType(slot) for four slots. Used
// slots must be packed from the front: element, null, element, null fails at slot 2. Four nulls
// pass, so a caller that needs at least one element has to check slot 0 itself.
template <class Kind>
void expectElementsExist(const Kind& process)
{
    const auto elements = PParticle::PParticleElementType::getStaticTypes();
    bool ended = false;
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const PParticle::PParticleElementType* element = process.getElementType(slot);
        if (!element) {
            // Never reset, so one empty slot makes any later filled slot a failure.
            ended = true;
            continue;
        }
        EXPECT_FALSE(ended) << "slot " << slot << " follows an empty one";
        EXPECT_NE(std::find(elements.begin(), elements.end(), element), elements.end());
    }
}

TEST(ParticleTypes, KindsCountsAndLinksHold)
{
    using namespace PParticle;
    // Names are compared in table order, so moving an element type fails here even if the set of
    // names stays the same.
    EXPECT_EQ(valueNames(PParticleElementType::getStaticTypes()),
              Names({"PositionVelocityLifetime", "Size", "Color", "Orientation2D", "Orientation3D", "TexCoords",
                     "EnvelopeInterpolators"}));
    const auto emissions = PParticleEmissionType::getStaticTypes();
    const auto updates = PParticleUpdateType::getStaticTypes();
    const auto generators = PParticleGeomGenType::getStaticTypes();
    EXPECT_EQ(emissions.size(), 11u);
    EXPECT_EQ(updates.size(), 12u);
    EXPECT_EQ(generators.size(), 9u);
    for (const Names& names : {valueNames(emissions), valueNames(updates), valueNames(generators)})
        EXPECT_TRUE(allDistinct(names));

    // An emission fills exactly one element: slot 0 is set and slot 1 is empty. The null next
    // pointer shows that the static types are not yet chained to one another.
    for (const PParticleEmissionType* emission : emissions) {
        SCOPED_TRACE(emission->getName());
        EXPECT_NE(emission->getElementType(0), nullptr);
        EXPECT_EQ(emission->getElementType(1), nullptr);
        EXPECT_EQ(emission->getNext(), nullptr);
    }
    for (const PParticleUpdateType* update : updates) {
        SCOPED_TRACE(update->getName());
        // Needed besides the helper, which would accept an update with no elements at all.
        EXPECT_NE(update->getElementType(0), nullptr);
        expectElementsExist(*update);
    }
    for (const PParticleGeomGenType* generator : generators) {
        SCOPED_TRACE(generator->getName());
        expectElementsExist(*generator);
        // The loop below stops at the first empty slot, so without this check a generator that
        // writes nothing would pass unnoticed.
        ASSERT_NE(generator->getRenderDataType(0), nullptr);
        for (uint32_t slot = 0; slot < 4 && generator->getRenderDataType(slot); ++slot)
            EXPECT_EQ(PRenderDataType::findStaticType(generator->getRenderDataType(slot)->getName()),
                      generator->getRenderDataType(slot));
    }
    // Unlisted until the particle module starts.
    EXPECT_EQ(PParticleEmissionType::getFirst(), nullptr);
    EXPECT_EQ(PParticleGeomGenType::findByName("GenerateColor"), nullptr);
}

TEST(ParticleTypes, GeometryGeneratorNumbers)
{
    using namespace PParticle;
    // Groups the three numbers so that one comparison covers them; the initialisers below follow
    // this field order.
    struct Numbers {
        uint8_t vertices;
        uint8_t required;
        uint32_t primitive;
        bool operator==(const Numbers&) const = default;
    };
    // Collected in the loop and compared afterwards, so that a second generator with these
    // numbers, or none, is a failure.
    Names withInstanceNumbers;
    for (const PParticleGeomGenType* generator : PParticleGeomGenType::getStaticTypes()) {
        SCOPED_TRACE(generator->getName());
        const Numbers numbers{generator->m_verticesPerParticle, generator->m_requiredElementCount,
                              generator->m_primitiveType};
        const std::string name = generator->getName();
        // Of the nine generators, two are picked out by name and need one element. One more is
        // recognised by its numbers, and the remaining six fall through to {6, 4, 2}.
        if (name == "GenerateCameraAlignedQuads" || name == "GenerateVelocityAlignedQuads")
            EXPECT_TRUE((numbers == Numbers{6, 1, 2}));
        else if (numbers == Numbers{1, 4, 6})
            withInstanceNumbers.push_back(name);
        else
            EXPECT_TRUE((numbers == Numbers{6, 4, 2}));
    }
    EXPECT_EQ(withInstanceNumbers, Names({"GenerateInstanceTransforms"}));

    // Index 5 is a position in the static table. The cast on the next line proves that the right
    // type sits there before its slots are read.
    const PParticleGeomGenType& instances = *PParticleGeomGenType::getStaticTypes()[5];
    ASSERT_NE(dynamic_cast<const PGenerateInstanceTransforms*>(&instances), nullptr);
    Names written;
    for (uint32_t slot = 0; slot < 4 && instances.getRenderDataType(slot); ++slot) {
        written.push_back(instances.getRenderDataType(slot)->getName());
        EXPECT_TRUE(instances.getRenderDataType(slot)->isPerInstance());
    }
    EXPECT_EQ(written, Names({"InstanceTransform0", "InstanceTransform1", "InstanceTransform2"}));
    // Slot order matters as well as content: position comes from the first slot and orientation
    // from the second.
    EXPECT_EQ(instances.getElementType(0), &getParticleElementType(PParticleElement::PositionVelocityLifetime));
    EXPECT_EQ(instances.getElementType(1), &getParticleElementType(PParticleElement::Orientation3D));
}

} // namespace ParticleTypeTests
