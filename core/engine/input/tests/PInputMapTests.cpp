/*
 * Checks how an input map stores, finds, removes, normalises, copies and shares its actions and
 * sources. Sources go in through addInputSource, which clones them into the action of that name,
 * and are then read back by action and source index. Where values matter, the map is given to the
 * mapper of simulated devices and read by action. Failing allocations are injected to show that an
 * addition either happens whole or leaves the map as it was.
 */
#include <gtest/gtest.h>

#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/InputTestSupport.h"

using namespace Plinth;
using namespace Plinth::PInputs;
using namespace Plinth::Testing;

namespace {

using Kind = PInputSourceKind;

// The key pair of a Key source at that place of the map.
const PInputSourceKey& keySourceAt(const PInputMap& map, uint32_t action, uint32_t source)
{
    const PInputSource* found = map.getInputSource(action, source);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(found->getKind(), Kind::Key);
    return static_cast<const PInputSourceKey&>(*found);
}

TEST(PInputMap, AddingCreatesOneActionPerExactNameAndStoresClones)
{
    PInputMap map;
    EXPECT_EQ(map.findInputAction("NAVPROC"), nullptr);
    const PInputSourceKey enter(key("Key_Enter"));
    ASSERT_EQ(map.addInputSource("NAVPROC", enter), PE_OK);
    ASSERT_EQ(map.addInputSource("NAVPROC", PInputSourceKey(key("Key_Numpad_Enter"))), PE_OK);
    // Names are compared by case, so this creates a second action and does not add a third source
    // to the first.
    ASSERT_EQ(map.addInputSource("navproc", enter), PE_OK);

    ASSERT_EQ(map.getActionCount(), 2u);
    EXPECT_STREQ(map.getInputAction(0)->getName(), "NAVPROC");
    EXPECT_STREQ(map.getInputAction(1)->getName(), "navproc");
    // Reading past the end gives null and not a failure, for actions here and for sources below.
    EXPECT_EQ(map.getInputAction(2), nullptr);
    EXPECT_EQ(map.findInputAction("NAVPROC"), map.getInputAction(0));
    // A name that is only the beginning of a stored one does not match.
    EXPECT_EQ(map.findInputAction("NAV"), nullptr);
    EXPECT_EQ(map.findInputAction(nullptr), nullptr);
    ASSERT_EQ(map.getInputAction(0)->getInputCount(), 2u);
    // The stored clone already has its channel number worked out from the key it names.
    EXPECT_EQ(keySourceAt(map, 0, 0).m_positiveKey, 77);
    EXPECT_EQ(keySourceAt(map, 0, 1).m_positiveKey, 115);
    // The map keeps a clone, which is why the same source can be added twice above and a temporary
    // can be passed.
    EXPECT_NE(map.getInputSource(0, 0), &enter);
    EXPECT_EQ(map.getInputSource(0, 2), nullptr);
    EXPECT_EQ(map.getInputSource(2, 0), nullptr);
}

TEST(PInputMap, TheLastActionOfTheNameTakesTheSource)
{
    PInputMap map;
    // addInputSource reuses an action whose name exists, so two of the same name can only be made
    // by appending them directly.
    for (int copy = 0; copy < 2; ++copy) {
        PInputAction* twin = new PInputAction("TWIN");
        ASSERT_EQ(map.m_inputActions.append(twin), PE_OK);
    }
    ASSERT_EQ(map.addInputSource("TWIN", PInputSourceKey(key("Key_T"))), PE_OK);
    EXPECT_EQ(map.getInputAction(0)->getInputCount(), 0u);
    EXPECT_EQ(map.getInputAction(1)->getInputCount(), 1u);
    // Adding and finding take opposite ends: the source went to the last twin, index 1, while the
    // lookup by name returns the first, which is still empty.
    EXPECT_EQ(map.findInputAction("TWIN"), map.getInputAction(0));
}

TEST(PInputMap, RemovingASourceClosesTheGapAndAnEmptiedActionStays)
{
    PInputMap map;
    for (const char* name : {"Key_A", "Key_B", "Key_C"})
        ASSERT_EQ(map.addInputSource("LETTERS", PInputSourceKey(key(name))), PE_OK);
    PInputSource* second = map.getInputSource(0, 1);
    PInputSource* third = map.getInputSource(0, 2);

    // One past the three sources, then an action that does not exist: both calls must leave the
    // map unchanged.
    map.removeInputSource(0, 3);
    map.removeInputSource(1, 0);
    EXPECT_EQ(map.getInputAction(0)->getInputCount(), 3u);
    map.removeInputSource(0, 0);
    ASSERT_EQ(map.getInputAction(0)->getInputCount(), 2u);
    // The same pointers at lower indexes: the remaining sources are moved and not cloned again, so
    // pointers to them stay valid after a removal.
    EXPECT_EQ(map.getInputSource(0, 0), second);
    EXPECT_EQ(map.getInputSource(0, 1), third);

    map.removeInputSource(0, 1);
    map.removeInputSource(0, 0);
    const PInputAction* emptied = map.getInputAction(0);
    ASSERT_NE(emptied, nullptr);
    EXPECT_EQ(emptied->getInputCount(), 0u);
    // Removing the last source also gives up the array's storage, yet the action stays and reads
    // as 0.
    EXPECT_EQ(emptied->m_inputSources.getElements(), nullptr);
    InputDevices devices;
    EXPECT_EQ(devices.m_mapper.getActionValue(emptied), 0.0f);
}

TEST(PInputMap, NormalisingReplacesASourceWhoseKindChangedWithABlankOne)
{
    PInputMap map;
    // Inverted and scaled by 0.5, so the plain values found afterwards must come from a blank
    // source and not from this one.
    ASSERT_EQ(map.addInputSource("MOVE", PInputSourceKey(key("Key_W"), key("Key_S"), 0, true, 0.5f)), PE_OK);
    // Changes only the wanted kind; the object remains a key source until resolveInputSources
    // replaces it.
    map.getInputSource(0, 0)->m_typeSemantic = getInputTypeOf(Kind::JoypadButton);
    map.resolveInputSources();
    // Fetched again because normalisation puts a different object in this place; a pointer taken
    // before it must not be used afterwards.
    const PInputSource* replaced = map.getInputSource(0, 0);
    ASSERT_EQ(replaced->getKind(), Kind::JoypadButton);
    const auto& button = static_cast<const PInputSourceJoypadButton&>(*replaced);
    EXPECT_EQ(button.m_positiveButtonSemantic, nullptr);
    EXPECT_EQ(button.m_negativeButtonSemantic, nullptr);
    EXPECT_EQ(button.m_id, 0u);
    EXPECT_FALSE(button.m_invert);
    EXPECT_EQ(button.m_scale, 1.0f);

    // A source whose kind matches its class, or whose type names no kind, stays with its fields.
    for (uint32_t index = 0; index < kInputSourceKindCount; ++index) {
        PInputSource* source = createInputSource(Kind(index));
        ASSERT_NE(source, nullptr);
        source->m_id = 2;
        source->m_scale = 3.0f;
        // Getting the same pointer back means that nothing was replaced, so the test still owns
        // the source and may go on using it.
        EXPECT_EQ(normaliseInputSource(source), source) << getInputSourceClassName(Kind(index));
        EXPECT_EQ(source->m_id, 2u);
        EXPECT_EQ(source->m_scale, 3.0f);
        // A null type names no kind, so there is nothing to change to and the source is kept.
        source->m_typeSemantic = nullptr;
        EXPECT_EQ(normaliseInputSource(source), source);
        delete source;
    }
}

TEST(PInputMap, AnActionReadsItsStrongestSourceTheEarlierOneOnATie)
{
    struct Case {
        float first, second, expected;
    };
    // Strength is the absolute value, and the sign is kept: -0.7 beats 0.4, the first of 0.7 and
    // -0.7 wins the tie, and -0.2 beats 0, which a plain maximum would get wrong.
    const Case cases[] = {{0.4f, -0.7f, -0.7f}, {0.7f, -0.7f, 0.7f}, {-0.2f, 0.0f, -0.2f}};
    for (const Case& c : cases) {
        InputDevices devices;
        PInputMap* map = new PInputMap();
        ASSERT_EQ(map->addInputSource("DIAL", PInputSourceJoypadAxis(axis("ZAxis_0"), 0)), PE_OK);
        ASSERT_EQ(map->addInputSource("DIAL", PInputSourceJoypadAxis(axis("ZAxis_0"), 1)), PE_OK);
        devices.moveAxis(0, "ZAxis_0", c.first);
        devices.moveAxis(1, "ZAxis_0", c.second);
        devices.m_mapper.setInputMap(map);
        // The mapper is the only holder of this map, so the test does not delete it.
        EXPECT_EQ(map->getReferenceCount(), 1);
        EXPECT_FLOAT_EQ(devices.m_mapper.getActionValue("DIAL"), c.expected) << c.first << " " << c.second;
        EXPECT_EQ(devices.m_mapper.getActionValue("NO_SUCH_ACTION"), 0.0f);
        // The cast picks the overload that takes an action; a bare nullptr would fit the one that
        // takes a name as well.
        EXPECT_EQ(devices.m_mapper.getActionValue(static_cast<const PInputAction*>(nullptr)), 0.0f);
    }
}

TEST(PInputMap, AnAdditionThatMemoryCannotHoldChangesNothing)
{
    // Each allocation of an addition failing in turn: the clone, the action, its name, the arrays.
    for (int allowed = 0; allowed < 6; ++allowed) {
        SCOPED_TRACE(allowed);
        PInputMap map;
        ASSERT_EQ(map.addInputSource("KEPT", PInputSourceKey(key("Key_K"))), PE_OK);
        // The results are kept and checked after the block, because the checks may allocate memory
        // themselves and must run once allocation works again.
        PResult existing;
        PResult created;
        {
            FailingAllocations failing(allowed);
            existing = map.addInputSource("KEPT", PInputSourceKey(key("Key_L")));
            created = map.addInputSource("NEW", PInputSourceKey(key("Key_N")));
        }
        // Only with no allocation allowed is failure certain. For the larger numbers the checks
        // follow whatever result came back and compare the map with it.
        if (allowed == 0) {
            EXPECT_EQ(existing, PE_OUT_OF_MEMORY);
        }
        EXPECT_EQ(map.getInputAction(0)->getInputCount(), existing == PE_OK ? 2u : 1u);
        if (created != PE_OK) {
            EXPECT_EQ(created, PE_OUT_OF_MEMORY);
            // A failed addition must not leave behind a new action without sources.
            EXPECT_EQ(map.findInputAction("NEW"), nullptr);
            EXPECT_EQ(map.getActionCount(), 1u);
        } else {
            EXPECT_EQ(map.findInputAction("NEW")->getInputCount(), 1u);
        }
    }
}

TEST(PInputMap, HoldersShareAMapAndTheLastOneDestroysIt)
{
    PInputMapReference first = PInputMap::createDefault();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getReferenceCount(), 1);
    {
        // Copying the reference adds a holder and not a map; the end of the block drops that
        // holder again.
        const PInputMapReference second = first;
        EXPECT_EQ(first->getReferenceCount(), 2);
        EXPECT_EQ(second.get(), first.get());
    }
    EXPECT_EQ(first->getReferenceCount(), 1);
    FailingAllocations failing;
    // When memory runs out the result is an empty reference, not a map with part of its bindings.
    EXPECT_FALSE(PInputMap::createDefault());
}

TEST(PInputMap, ACopiedMapOwnsClonesOfEveryActionAndSource)
{
    PInputMap original;
    ASSERT_EQ(original.addInputSource("A", PInputSourceKey(key("Key_A"))), PE_OK);
    ASSERT_EQ(original.addInputSource("B", PInputSourceMouseButton(mouseButton("Button_LeftMB"))), PE_OK);
    PInputMap copy;
    // Gives the target something of its own, so the test shows that assignment replaces the old
    // actions and does not add to them.
    ASSERT_EQ(copy.addInputSource("OLD", PInputSourceKey(key("Key_O"))), PE_OK);
    copy = original;
    ASSERT_EQ(copy.getActionCount(), 2u);
    EXPECT_NE(copy.getInputAction(0), original.getInputAction(0));
    EXPECT_NE(copy.getInputSource(1, 0), original.getInputSource(1, 0));
    EXPECT_STREQ(copy.getInputAction(1)->getName(), "B");
    // Cloning goes through the concrete kind, so the copy of a mouse button source is again one.
    EXPECT_EQ(copy.getInputSource(1, 0)->getKind(), Kind::MouseButton);
    EXPECT_EQ(copy.findInputAction("OLD"), nullptr);
}

} // namespace
