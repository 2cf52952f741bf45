/*
 * Checks how key and mouse button bindings travel between an input map and the input_mappings
 * table. The fixture turns a map into statements and runs them, then reads the rows back and
 * builds a map in which they replace part of the default bindings. The first test sends the
 * defaults around that circle and expects the same rows again. The second writes its rows by hand,
 * so that it can use an unknown key name, an unsupported source type and an action the defaults
 * lack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/db/SavedInputBindings.h"
#include "game/db/tests/DbTestSupport.h"
#include "game/db/tests/SaveFixtures.h"

using namespace Vornak::dov::db;
using namespace Plinth::PInputs;
using Vornak::Game::DbQuery;
using Vornak::Game::Testing::Answer;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;

namespace {

// Ordering by rowid gives the rows in the order they were inserted, so comparing two answers also
// compares the order in which the map's sources were written.
constexpr const char* kSavedRows =
    "SELECT inputActionName, inputType, posSemantic, negSemantic, isInverted, scale FROM input_mappings ORDER BY rowid";

// The defaults describe a plain one-way binding: no negative name, not inverted, scale 1. A row
// left without a negative name ends up with the "Empty" key once loaded, as the NAVBACK checks
// below show.
InputMappingRow row(const char* action, const char* type, const char* positive, const char* negative = nullptr,
                    bool inverted = false, float scale = 1.0f)
{
    InputMappingRow made;
    made.mActionName.set(action);
    made.mInputType.set(type);
    made.mPositiveName.set(positive);
    made.mNegativeName.set(negative);
    made.mInverted = inverted;
    made.mScale = scale;
    return made;
}

class SavedInputBindings : public FreshSave {
protected:
    void save(const PInputMap& map)
    {
        // The statements run one by one in the order they were built; together they must also
        // clear what an earlier save left.
        for (const DbQuery& query : buildInputMapSave(map))
            run(query);
    }
    // Goes the whole way from table to map: the select's result becomes rows, and the rows become
    // a map. An unknown input type is therefore reported during this call.
    PInputMapReference load() { return createInputMapFromSavedRows(readInputMappings(run(DbQuery(kSelectInputMappings)))); }
};

TEST_F(SavedInputBindings, SavingWritesTheKeyboardAndMouseButtonSourcesInMapOrder)
{
    const PInputMapReference defaults = PInputMap::createDefault();
    ASSERT_TRUE(defaults);
    save(*defaults.get());
    // A second save replaces the first.
    save(*defaults.get());
    // The full answer is kept, not just its first nine rows, because the round trip below is
    // compared with it.
    const Answer savedDefaults = answerOf(connection, kSavedRows);
    // Without at least nine rows, the iterator begin() + 9 on the next line would run past the
    // end, so the test has to stop here.
    ASSERT_GT(savedDefaults.size(), 9u);
    Answer saved(savedDefaults.begin(), savedDefaults.begin() + 9);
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
    // Equal counts make each index in the loop below valid for both maps.
    ASSERT_EQ(loaded->getActionCount(), defaults->getActionCount());
    save(*loaded.get());
    EXPECT_EQ(answerOf(connection, kSavedRows), savedDefaults);
    // The saved rows say nothing about pad, movement or wheel sources. Comparing the number of
    // inputs per action shows whether loading lost or doubled one of those.
    for (uint32_t index = 0; index < defaults->getActionCount(); ++index)
        EXPECT_EQ(loaded->getInputAction(index)->getInputCount(), defaults->getInputAction(index)->getInputCount())
            << defaults->getInputAction(index)->getName();
}

TEST_F(SavedInputBindings, LoadedRowsReplaceTheKeyboardAndMouseBindingOfTheActionsTheyName)
{
    // Empties the table first, so that the loaded map depends on the five rows below alone.
    run(DbQuery(kDeleteInputMappings));
    // The two NAVUD rows are kept apart on purpose: the later one must join the earlier one, not
    // clear the action's bindings a second time.
    for (const InputMappingRow& saved :
         {row("NAVBACK", "PInputSourceKey", "Key_B"), row("NAVUD", "PInputSourceKey", "Key_Nope", "Key_S"),
          row("NAVPROC", "PInputSourceJoypadButton", "Button_Cross"),
          row("CUSTOM_ACTION", "PInputSourceMouseButton", "Button_MiddleMB", nullptr, true, 0.5f),
          row("NAVUD", "PInputSourceMouseButton", "Button_LeftMB")})
        run(buildInputMappingInsert(saved));

    // The sink has to exist before the load, since the report is made while the rows are turned
    // into a map.
    Plinth::Testing::CapturingSink sink;
    const PInputMapReference map = load();
    ASSERT_TRUE(map);
    // One line for five rows: the unsupported type is reported, while the unknown key name
    // Key_Nope passes without a report.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text,
              "When loading customized input mappings, encountered unknown input type: PInputSourceJoypadButton\n");

    // NAVBACK keeps its four pad buttons; Escape, Backspace, Delete, Space and the right mouse
    // button no longer drive it.
    const PInputAction* back = map->findInputAction("NAVBACK");
    // Four pad buttons plus the one saved key make five; the saved source comes after those that
    // were kept, at index 4.
    ASSERT_EQ(back->getInputCount(), 5u);
    for (uint32_t index = 0; index < 4; ++index)
        EXPECT_EQ(back->getSource(index)->getKind(), PInputSourceKind::JoypadButton);
    const auto* key = static_cast<const PInputSourceKey*>(back->getSource(4));
    ASSERT_EQ(key->getKind(), PInputSourceKind::Key);
    EXPECT_EQ(key->m_positiveKeySemantic, PInputKeySemantic::findByName("Key_B"));
    EXPECT_EQ(key->m_negativeKeySemantic, PInputKeySemantic::findByName("Empty"));

    // Both of NAVUD's rows stay; a key name the vocabulary lacks reads as "Empty".
    const PInputAction* upDown = map->findInputAction("NAVUD");
    // Eight default sources stay and the two saved rows follow in row order, the key at index 8
    // and the mouse button at index 9.
    ASSERT_EQ(upDown->getInputCount(), 10u);
    const auto* saved = static_cast<const PInputSourceKey*>(upDown->getSource(8));
    EXPECT_EQ(saved->m_positiveKeySemantic, PInputKeySemantic::findByName("Empty"));
    EXPECT_EQ(saved->m_negativeKeySemantic, PInputKeySemantic::findByName("Key_S"));
    EXPECT_EQ(upDown->getSource(9)->getKind(), PInputSourceKind::MouseButton);

    // A row of a skipped type still took the action's keys away.
    const PInputAction* proceed = map->findInputAction("NAVPROC");
    // The last source is still a pad button, so the skipped row added nothing at the end.
    ASSERT_EQ(proceed->getInputCount(), 8u);
    EXPECT_EQ(proceed->getSource(7)->getKind(), PInputSourceKind::JoypadButton);

    // An action the defaults lack is made, at the end, with the saved invert and scale.
    ASSERT_EQ(map->getActionCount(), 124u);
    // With 124 actions the last index is 123, which is where the one new action must stand.
    const PInputAction* custom = map->getInputAction(123);
    EXPECT_STREQ(custom->getName(), "CUSTOM_ACTION");
    ASSERT_EQ(custom->getInputCount(), 1u);
    const auto* button = static_cast<const PInputSourceMouseButton*>(custom->getSource(0));
    EXPECT_EQ(button->m_mouseButtonSemantic, PInputMouseButtonSemantic::findByName("Button_MiddleMB"));
    EXPECT_TRUE(button->m_invert);
    EXPECT_FLOAT_EQ(button->m_scale, 0.5f);

    // Saving the loaded map shows that the invert flag and scale survive both directions: true is
    // written as 1 and 0.5 as 0.500000, and the missing negative name becomes "Empty".
    save(*map.get());
    EXPECT_EQ(answerOf(connection, "SELECT posSemantic, negSemantic, isInverted, scale FROM input_mappings "
                                   "WHERE inputActionName = 'CUSTOM_ACTION'"),
              (Answer{{"Button_MiddleMB", "Empty", "1", "0.500000"}}));
}

} // namespace
