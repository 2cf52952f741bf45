/*
 * Checks how key and mouse button bindings travel between an input map in memory and the
 * input_mappings table of a save, and how lookups and group edits work on such bindings. The save
 * tests queue writes through a database component, wait for the worker thread to finish them, then
 * read the table back or build a new map from it. Those reads do not pass through the component,
 * so they are right only after the wait. The group edit and lookup tests need no database. Sources
 * are mostly compared as short texts, which leave out invert and scale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/db/InputMappings.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov::db;
using namespace Plinth::PInputs;
using Vornak::Game::DbComponent;
using Vornak::Game::DbDescriptor;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::Game::DatabaseThread;
using Vornak::Game::Testing::Answer;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;

namespace {

// Ordering by rowid gives the rows in the order they were inserted, so an expected answer also
// checks the order of writing.
constexpr const char* kSavedRows =
    "SELECT inputActionName, inputType, posSemantic, negSemantic, isInverted, scale FROM input_mappings ORDER BY rowid";

// The unbind tests call getValue() on the result directly, so the names they pass must be in the
// vocabulary.
PInputKeySemantic* key(const char* name) { return PInputKeySemantic::findByName(name); }
PInputMouseButtonSemantic* button(const char* name) { return PInputMouseButtonSemantic::findByName(name); }

// A source as text: "Key_W/Key_S", "Key_W/-" for a missing half, "mouse Button_LeftMB", "pad".
std::string describe(const PInputSource& source)
{
    // A null pointer gives "-", while the vocabulary's own no-key value gives its name, "Empty",
    // so the two cases stay apart in a failed comparison.
    const auto name = [](const Plinth::PNamedSemanticBase* value) -> std::string {
        return value ? value->getName() : "-";
    };
    // The casts rely on getKind() matching the concrete class. Invert and scale are not part of
    // the text, so a test that cares about them must check them itself.
    switch (source.getKind()) {
    case PInputSourceKind::Key: {
        const auto& keys = static_cast<const PInputSourceKey&>(source);
        return name(keys.m_positiveKeySemantic) + "/" + name(keys.m_negativeKeySemantic);
    }
    case PInputSourceKind::MouseButton:
        return "mouse " + name(static_cast<const PInputSourceMouseButton&>(source).m_mouseButtonSemantic);
    // Every kind other than key and mouse button ends up here, so "pad" also stands for mouse
    // movement and wheel sources.
    default:
        return "pad";
    }
}

// An action the map lacks and an action without sources both give an empty list, so an empty
// result does not tell which of the two it was.
std::vector<std::string> sourcesOf(const PInputMap& map, const char* actionName)
{
    std::vector<std::string> described;
    const PInputAction* action = map.findInputAction(actionName);
    for (uint32_t index = 0; action && index < action->getInputCount(); ++index)
        described.push_back(describe(*action->getSource(index)));
    return described;
}

// A save copied from the template, written through a component on a started database thread.
class InputMappingsSave : public FreshSave, public DbDescriptor {
protected:
    // The base set-up comes first because the thread is started in its folder. A failed ASSERT
    // here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        FreshSave::SetUp();
        ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
        component.setDatabaseThread(&thread);
    }
    void TearDown() override { EXPECT_EQ(thread.stop(), Plinth::PE_OK); }
    // The fixture is its own descriptor: passing *this to a query directs it at the save copied
    // for this test.
    const char* getDatabasePath() const override { return path.c_str(); }

    // Delivers every answer: the barrier's comes last, since answers arrive in issue order.
    void finishQueries()
    {
        // Must be cleared before the barrier is issued: a true left from an earlier call would end
        // the loop below before any answer was delivered.
        barrierAnswered = false;
        component.query(*this, DbQuery("SELECT 0"), &InputMappingsSave::onBarrier, this);
        // One dispatch hands out five answers at most, so a single pass may not reach the barrier.
        // With six writes and the barrier outstanding, the first pass delivers five and the second
        // the last two. A failed ASSERT leaves only this helper, not the calling test.
        while (!barrierAnswered) {
            ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
            ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
        }
    }
    // The result is ignored, since only the arrival of the answer matters.
    void onBarrier(const DbQueryResult*) { barrierAnswered = true; }

    // Waits for the writes, so that a test may read the table through its own connection straight
    // afterwards.
    void save(const PInputMap& map)
    {
        saveToDatabase(map, component, *this);
        finishQueries();
    }
    // Nothing here waits for the row to be written; load() does that. A key row with a null
    // negative name comes back with "Empty" as its second half.
    void insert(const char* action, const char* type, const char* positive, const char* negative = nullptr,
                bool inverted = false, float scale = 1.0f)
    {
        insertMappingRow(component, *this, action, type, positive, negative, inverted, scale);
    }
    PInputMapReference load()
    {
        // The select below does not go through the component, so only this wait makes sure that it
        // sees the rows queued before it.
        finishQueries();
        return loadInputMappings(run(DbQuery(kSelectInputMappings)));
    }

    // Declared before the component and therefore destroyed after it, because the component is
    // given this thread's address.
    DatabaseThread thread;
    DbComponent component;
    bool barrierAnswered = false;
};

TEST_F(InputMappingsSave, SavingWritesTheKeyboardAndMouseButtonSourcesInMapOrder)
{
    const PInputMapReference defaults = createDefaultInputMap();
    ASSERT_TRUE(defaults);
    save(*defaults.get());
    // A second save replaces the first.
    save(*defaults.get());
    const Answer savedDefaults = answerOf(connection, kSavedRows);
    // Guards the begin() + 9 below, which would run past the end of a shorter answer.
    ASSERT_GT(savedDefaults.size(), 9u);
    Answer saved(savedDefaults.begin(), savedDefaults.begin() + 9);
    // Actions follow each other in map order, and within an action its sources do. A key or button
    // without a second half is written as "Empty", not left null.
    EXPECT_EQ(saved, (Answer{{"NAVPROC", "PInputSourceKey", "Key_Enter", "Empty", "0", "1.000000"},
                             {"NAVPROC", "PInputSourceKey", "Key_Numpad_Enter", "Empty", "0", "1.000000"},
                             {"NAVBACK", "PInputSourceKey", "Key_Escape", "Empty", "0", "1.000000"},
                             {"NAVBACK", "PInputSourceKey", "Key_Backspace", "Empty", "0", "1.000000"},
                             {"NAVBACK", "PInputSourceKey", "Key_Delete", "Empty", "0", "1.000000"},
                             {"NAVBACK", "PInputSourceKey", "Key_Space", "Empty", "0", "1.000000"},
                             {"NAVBACK", "PInputSourceMouseButton", "Button_RightMB", "Empty", "0", "1.000000"},
                             {"NAVUD", "PInputSourceKey", "Key_Up", "Key_Down", "0", "1.000000"},
                             {"NAVUD", "PInputSourceKey", "Key_W", "Key_S", "0", "1.000000"}}));
    // Pad, mouse movement and wheel sources are never saved.
    EXPECT_EQ(answerOf(connection, "SELECT DISTINCT inputType FROM input_mappings ORDER BY inputType"),
              (Answer{{"PInputSourceKey"}, {"PInputSourceMouseButton"}}));
    EXPECT_EQ(answerOf(connection, "SELECT count(*) FROM input_mappings WHERE inputActionName IN "
                                   "('NAV_GRID_SCOLL', 'MOUSE_PITCH_TARGET_X', 'UPDATE_PITCH_TARGET_X')"),
              (Answer{{"0"}}));

    // Loading the defaults' own rows gives the defaults back.
    const PInputMapReference loaded = load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->getActionCount(), defaults->getActionCount());
    // Saving the loaded map again must give the very same rows. This also covers invert and scale,
    // which the text comparison below cannot see.
    save(*loaded.get());
    EXPECT_EQ(answerOf(connection, kSavedRows), savedDefaults);
    // The loaded keys and buttons come after the pad sources.
    for (uint32_t index = 0; index < defaults->getActionCount(); ++index) {
        const char* name = defaults->getInputAction(index)->getName();
        std::vector<std::string> loadedSources = sourcesOf(*loaded.get(), name);
        std::vector<std::string> defaultSources = sourcesOf(*defaults.get(), name);
        // Moves the "pad" texts to the front and keeps the order within both parts: key, pad,
        // button becomes pad, key, button. Loading gives that order because it takes an action's
        // keys and buttons away and appends the saved ones.
        std::stable_partition(defaultSources.begin(), defaultSources.end(),
                              [](const std::string& source) { return source == "pad"; });
        EXPECT_EQ(loadedSources, defaultSources) << name;
    }
}

TEST_F(InputMappingsSave, AnEmptyTableGivesTheDefaultBindings)
{
    run(DbQuery(kDeleteInputMappings));
    const PInputMapReference loaded = load();
    const PInputMapReference defaults = createDefaultInputMap();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->getActionCount(), defaults->getActionCount());
    for (uint32_t index = 0; index < defaults->getActionCount(); ++index) {
        const char* name = defaults->getInputAction(index)->getName();
        // Compared without reordering: with no rows to apply, each action keeps its sources in
        // their default places.
        EXPECT_EQ(sourcesOf(*loaded.get(), name), sourcesOf(*defaults.get(), name)) << name;
    }
}

TEST_F(InputMappingsSave, LoadedRowsReplaceTheKeyboardAndMouseBindingOfTheActionsTheyName)
{
    // Starts from an empty table, so that the rows below are the only ones load() applies.
    run(DbQuery(kDeleteInputMappings));
    insert("NAVBACK", "PInputSourceKey", "Key_B");
    // The bad name is in the positive half and a good one in the negative, which shows that one
    // unknown half does not cost the whole row.
    insert("NAVUD", "PInputSourceKey", "Key_Nope", "Key_S");
    insert("NAVPROC", "PInputSourceJoypadButton", "Button_Cross");
    insert("CUSTOM_ACTION", "PInputSourceMouseButton", "Button_MiddleMB", nullptr, true, 0.5f);
    insert("NAVUD", "PInputSourceMouseButton", "Button_LeftMB");

    Plinth::Testing::CapturingSink sink;
    const PInputMapReference map = load();
    ASSERT_TRUE(map);
    // Exactly one line, from the unsupported type: the unknown key name Key_Nope is passed over
    // without a report.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text,
              "When loading customized input mappings, encountered unknown input type: PInputSourceJoypadButton\n");

    // NAVBACK keeps its four pad buttons; Escape, Backspace, Delete, Space and the right mouse
    // button no longer drive it. A saved "Empty" half is no key.
    EXPECT_EQ(sourcesOf(*map.get(), "NAVBACK"), (std::vector<std::string>{"pad", "pad", "pad", "pad", "Key_B/Empty"}));
    // Both of NAVUD's rows stay; a key name the vocabulary lacks gives no key.
    const std::vector<std::string> upDown = sourcesOf(*map.get(), "NAVUD");
    // The two rows keep their table order at the end of the list, although rows of other actions
    // were inserted between them.
    EXPECT_EQ(std::vector<std::string>(upDown.end() - 2, upDown.end()),
              (std::vector<std::string>{"Empty/Key_S", "mouse Button_LeftMB"}));
    EXPECT_EQ(std::count(upDown.begin(), upDown.end(), "pad"), 8);
    // A row of a skipped type added nothing, yet still took the action's keys away.
    EXPECT_EQ(sourcesOf(*map.get(), "NAVPROC"), std::vector<std::string>(8, "pad"));

    // An action the defaults lack is made, at the end, with the saved invert and scale.
    const PInputAction* custom = map->getInputAction(map->getActionCount() - 1);
    EXPECT_STREQ(custom->getName(), "CUSTOM_ACTION");
    // Stops the test before getSource(0) is used on an action without sources.
    ASSERT_EQ(custom->getInputCount(), 1u);
    EXPECT_EQ(describe(*custom->getSource(0)), "mouse Button_MiddleMB");
    EXPECT_TRUE(custom->getSource(0)->m_invert);
    EXPECT_FLOAT_EQ(custom->getSource(0)->m_scale, 0.5f);

    // Writes the loaded map back: the negative half that was null on insert is now the text
    // "Empty", and the invert flag is stored as 1.
    save(*map.get());
    EXPECT_EQ(answerOf(connection, "SELECT posSemantic, negSemantic, isInverted, scale FROM input_mappings "
                                   "WHERE inputActionName = 'CUSTOM_ACTION'"),
              (Answer{{"Button_MiddleMB", "Empty", "1", "0.500000"}}));
}

TEST_F(InputMappingsSave, NamesWithQuotesAreStoredAndReadBackUnchanged)
{
    // The first name closes a double-quoted string and continues with a statement of its own. It
    // stays plain data only if names are never pasted into the SQL text as they are.
    const char* const names[] = {"SWING\"); DROP TABLE options; --",
                                 "a name long enough to need the heap, with \"quotes\" and 'apostrophes'"};
    run(DbQuery(kDeleteInputMappings));
    for (const char* name : names)
        insert(name, "PInputSourceKey", "Key_A");
    // These key names are not in the vocabulary, so the map could not show them; they are checked
    // in the table itself.
    insert("SWING", "PInputSourceKey", "Key_'A'", "Key_\"B\"");
    const PInputMapReference map = load();
    ASSERT_TRUE(map);

    // Had the first name been run as SQL, the options table would be gone and the count 0.
    EXPECT_EQ(answerOf(connection, "SELECT count(*) FROM sqlite_master WHERE name = 'options'"), (Answer{{"1"}}));
    for (const char* name : names)
        EXPECT_EQ(sourcesOf(*map.get(), name), std::vector<std::string>{"Key_A/Empty"}) << name;
    EXPECT_EQ(answerOf(connection, "SELECT posSemantic, negSemantic FROM input_mappings WHERE inputActionName = 'SWING'"),
              (Answer{{"Key_'A'", "Key_\"B\""}}));
}

TEST_F(InputMappingsSave, EveryScaleIsStoredAsItIsAndOneThatIsNoNumberIsRefused)
{
    // Values that a short decimal text would spoil: more digits than six decimals keep, a
    // negative, a very large one and both infinities.
    const float scales[] = {0.1234567f, -2.0f, 1e30f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    run(DbQuery(kDeleteInputMappings));
    Plinth::Testing::CapturingSink sink;
    // SQLite stores a bound NaN as NULL, which the column's NOT NULL constraint rejects. This row
    // goes first, so the test also shows that its failure does not stop the later ones.
    insert("NAVBACK", "PInputSourceKey", "Key_A", nullptr, false, std::numeric_limits<float>::quiet_NaN());
    for (const float scale : scales)
        insert("NAVBACK", "PInputSourceKey", "Key_B", nullptr, false, scale);
    const PInputMapReference map = load();
    ASSERT_TRUE(map);

    const PInputAction* action = map->findInputAction("NAVBACK");
    ASSERT_NE(action, nullptr);
    std::vector<float> loaded;
    for (uint32_t index = 0; index < action->getInputCount(); ++index) {
        // The pad sources that NAVBACK keeps from the defaults have scales of their own, so they
        // are left out.
        if (action->getSource(index)->getKind() == PInputSourceKind::Key)
            loaded.push_back(action->getSource(index)->m_scale);
    }
    // An exact comparison, with no tolerance. It also shows that the refused row added no source,
    // as five scales went in and five come out.
    EXPECT_EQ(loaded, std::vector<float>(std::begin(scales), std::end(scales)));
    // Searches for the constraint's message within the lines, so other reported lines or text
    // around it do not matter.
    const bool refused = std::any_of(sink.m_lines.begin(), sink.m_lines.end(), [](const auto& line) {
        return line.text.find("NOT NULL constraint failed: input_mappings.scale") != std::string::npos;
    });
    EXPECT_TRUE(refused);
}

TEST(InputMappings, AnUnknownInputTypeIsReportedAndAddsNothing)
{
    PInputMap map;
    Plinth::Testing::CapturingSink sink;
    // The action and button names are ones used elsewhere with success, so only the type can be
    // the cause of the refusal.
    EXPECT_EQ(addMappingSource(map, "NAVPROC", "PInputSourceMouseMovement", "Button_LeftMB", nullptr, false, 1.0f),
              Plinth::PE_UNSUPPORTED);
    // The type is refused before the action is created, so not even an empty NAVPROC is left
    // behind.
    EXPECT_EQ(map.getActionCount(), 0u);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text,
              "When loading customized input mappings, encountered unknown input type: PInputSourceMouseMovement\n");
}

// Three actions of one group and one outside it, each with keys and mouse buttons.
class GroupEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        add("MOVE_X", PInputSourceKey(key("Key_A"), key("Key_D")));
        add("MOVE_X", PInputSourceMouseButton(button("Button_LeftMB")));
        // The first axis with its halves swapped, so Key_D is once a negative and once a positive
        // half.
        add("MOVE_X", PInputSourceKey(key("Key_D"), key("Key_A")));
        add("MOVE_X", PInputSourceKey(key("Key_Left"), key("Key_Right")));
        add("JUMP", PInputSourceKey(key("Key_D")));
        add("JUMP", PInputSourceMouseButton(button("Button_LeftMB")));
        add("JUMP", PInputSourceMouseButton(button("Button_RightMB")));
        // The same button a second time, so that an unbind which stops at the first match would be
        // noticed.
        add("JUMP", PInputSourceMouseButton(button("Button_LeftMB")));
        add("DUCK", PInputSourceKey(nullptr, key("Key_D")));
        // The same key on both halves: taking it away leaves nothing to keep.
        add("DUCK", PInputSourceKey(key("Key_D"), key("Key_D")));
        add("OTHER", PInputSourceKey(key("Key_D")));
        add("OTHER", PInputSourceMouseButton(button("Button_LeftMB")));
    }
    void add(const char* action, const PInputSource& source) { ASSERT_EQ(map.addInputSource(action, source), Plinth::PE_OK); }

    static constexpr const char* kGroup[] = {"MOVE_X", "JUMP", "DUCK"};
    PInputMap map;
};

TEST_F(GroupEdits, AKeyTakenFromAGroupLeavesTheOtherHalfOfEachAxis)
{
    // Sources without Key_D keep their order, while an axis that loses one half is taken out and
    // its other half added at the end. So MOVE_X starts with its mouse button and Left/Right,
    // followed by the two remains of A/D and D/A.
    unbindKey(map, key("Key_D")->getValue(), kGroup);
    // A->D loses its negative half and D->A its positive one: the kept halves are added in that
    // order, positives first.
    EXPECT_EQ(sourcesOf(map, "MOVE_X"),
              (std::vector<std::string>{"mouse Button_LeftMB", "Key_Left/Key_Right", "Key_A/Empty", "Empty/Key_A"}));
    EXPECT_EQ(sourcesOf(map, "JUMP"),
              (std::vector<std::string>{"mouse Button_LeftMB", "mouse Button_RightMB", "mouse Button_LeftMB"}));
    // Neither source has another key to keep, so both disappear instead of staying as empty
    // bindings.
    EXPECT_EQ(sourcesOf(map, "DUCK"), std::vector<std::string>{});
    EXPECT_EQ(sourcesOf(map, "OTHER"), (std::vector<std::string>{"Key_D/Empty", "mouse Button_LeftMB"}));
}

TEST_F(GroupEdits, AMouseButtonTakenFromAGroupLeavesItsOtherButtonsAndKeys)
{
    unbindMouseButton(map, button("Button_LeftMB")->getValue(), kGroup);
    EXPECT_EQ(sourcesOf(map, "MOVE_X"), (std::vector<std::string>{"Key_A/Key_D", "Key_D/Key_A", "Key_Left/Key_Right"}));
    // Both uses of the left button go, the first and the last source of JUMP, and what lay between
    // them keeps its order.
    EXPECT_EQ(sourcesOf(map, "JUMP"), (std::vector<std::string>{"Key_D/Empty", "mouse Button_RightMB"}));
    EXPECT_EQ(sourcesOf(map, "OTHER"), (std::vector<std::string>{"Key_D/Empty", "mouse Button_LeftMB"}));
}

TEST(InputMappings, BindingLookUpsFindTheFirstMatchExactly)
{
    constexpr InputBindingEntry kMoves[] = {{"MOVE_X", 0, false}, {"MOVE_X", 1, true}, {"JUMP", 0, true}};
    constexpr InputBindingEntry kMenus[] = {{"NAVPROC", 0, false}, {"JUMP", 1, false}, {"MOVE_X", 1, false}};
    // MOVE_X and JUMP are in both groups on purpose, so the order of the groups decides which
    // match comes first.
    const InputBindingGroup table[] = {{kMoves}, {kMenus}};

    EXPECT_EQ(findBindingGroup(table, "MOVE_X"), &table[0]);
    EXPECT_EQ(findBindingGroup(table, "NAVPROC"), &table[1]);
    EXPECT_EQ(findBindingGroup(table, "navproc"), nullptr);
    // Compares addresses, so the result must point into the caller's own array and not to a copy.
    // The same name and number are also in kMenus, but kMoves is searched first.
    EXPECT_EQ(findBindingEntry(table, "MOVE_X", 1), &kMoves[1]);
    // The first group has JUMP only with number 0, so the search must go on to the next group
    // although the name was already found.
    EXPECT_EQ(findBindingEntry(table, "JUMP", 1), &kMenus[1]);
    EXPECT_EQ(findBindingEntry(table, "NAVPROC", 1), nullptr);
}

TEST(InputMappings, PadButtonNamesAreTheImageStemsOfTheFirstTenButtons)
{
    const char* const expected[] = {"ButtonA",     "ButtonB",      "ButtonY",    "ButtonX",     "ShoulderLeft",
                                    "ShoulderRight", "TriggerLeft", "TriggerRight", "ButtonBack", "ThumbStickR"};
    for (int32_t index = 0; index < 10; ++index)
        EXPECT_STREQ(padButtonName(index), expected[index]) << index;
    // One index below the range, the first one past it and one further: each gives an empty
    // string, not null, which EXPECT_STREQ would tell apart.
    for (int32_t index : {-1, 10, 11})
        EXPECT_STREQ(padButtonName(index), "") << index;
}

} // namespace
