// The input tab: the rebinding capture of a key and of a mouse button, Defaults, the reload of
// the stored bindings and options from the save database (bad rows included), and the rule that
// makes leaving store the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/db/InputMappings.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/options/KeyRebinding.h"
#include "game/screens/options/OptionsMenu.h"
#include "game/screens/testsupport/OptionsRig.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov {
namespace {

using namespace Plinth::PInputs;
using Texts = std::vector<std::string>;

// An unknown name fails the test with that name in the message, then yields 0, so the remaining
// checks still run.
int32_t keyCode(const char* name)
{
    const PInputKeySemantic* key = PInputKeySemantic::findByName(name);
    EXPECT_NE(key, nullptr) << name;
    return key ? key->getValue() : 0;
}

// The fallback text keeps a null semantic from reaching std::string, and it differs from "Empty",
// which is the name of a real semantic for an unused slot.
const char* nameOf(const Plinth::PNamedSemanticBase* semantic) { return semantic ? semantic->getName() : "null"; }

// An action's keyboard and mouse sources in order: "Key_B/Empty", "Button_RightMB".
Texts keyboardAndMouse(const PInputMap& map, const char* actionName)
{
    Texts sources;
    const PInputAction* action = map.findInputAction(actionName);
    // An action the map lacks gives the same empty list as an action without keyboard or mouse
    // sources, so a test that must tell them apart has to ask findInputAction or getInputCount as
    // well.
    for (uint32_t i = 0; action && i < action->getInputCount(); ++i) {
        const PInputSource* source = action->getSource(i);
        // The kind is checked before each cast, since the cast itself checks nothing. Sources of
        // other kinds are left out, so a list can be shorter than getInputCount.
        if (source->getKind() == PInputSourceKind::Key) {
            const auto& key = static_cast<const PInputSourceKey&>(*source);
            sources.push_back(std::string(nameOf(key.m_positiveKeySemantic)) + "/" + nameOf(key.m_negativeKeySemantic));
        } else if (source->getKind() == PInputSourceKind::MouseButton) {
            sources.push_back(nameOf(static_cast<const PInputSourceMouseButton&>(*source).m_mouseButtonSemantic));
        }
    }
    return sources;
}

// The keys and mouse buttons the test holds.
struct HeldInput final : KeyRebinding::InputProbe {
    // Inside this method the parameter hides the free function keyCode above.
    bool isKeyHeld(int32_t keyCode) override
    {
        for (const int32_t held : mKeys)
            if (held == keyCode)
                return true;
        return false;
    }
    // Compared as signed numbers, so the -1 in mButton matches no button index that is scanned,
    // while 0 is a real button.
    bool isMouseButtonDown(uint32_t button) override { return int32_t(button) == mButton; }
    std::vector<int32_t> mKeys;
    int32_t mButton = -1;
};

// Each case makes one captureInput call on a new map and checks the returned flag, the resulting
// sources in order, and that no sound was played.
TEST(KeyRebinding, TheFirstKeyOrMouseButtonHeldBecomesTheBinding)
{
    Testing::MenuTestHost menus;
    // The order counts, as the lists are compared element by element. A captured key removes the
    // four key sources and goes to the end, which is why the expected lists below put
    // Button_RightMB before Key_B.
    const Texts backDefaults = {"Key_Escape/Empty", "Key_Backspace/Empty", "Key_Delete/Empty", "Key_Space/Empty",
                                "Button_RightMB"};
    const struct {
        const char* name;
        std::vector<const char*> keys;
        int32_t button;
        bool ends;
        Texts bindings;
    } cases[] = {
        {"nothing held", {}, -1, false, backDefaults},
        {"a key replaces the keys, the mouse button stays", {"Key_B"}, -1, true, {"Button_RightMB", "Key_B/Empty"}},
        {"the lower key code wins", {"Key_N", "Key_B"}, -1, true, {"Button_RightMB", "Key_B/Empty"}},
        {"the first mouse button binds the left one", {}, 0, true, [&] {
             // A button is added and replaces nothing: the five default sources stay and
             // Button_LeftMB becomes the sixth.
             Texts bindings = backDefaults;
             bindings.push_back("Button_LeftMB");
             return bindings;
         }()},
        {"the second binds the right one", {}, 1, true, [&] {
             // The right button is already among the defaults and is appended all the same, so the
             // expected list names it twice, in fifth and sixth place.
             Texts bindings = backDefaults;
             bindings.push_back("Button_RightMB");
             return bindings;
         }()},
        {"a key before a button", {"Key_B"}, 0, true, {"Button_RightMB", "Key_B/Empty"}},
    };
    for (const auto& c : cases) {
        // captureInput changes the map it is given, so a map shared between cases would carry one
        // case's binding into the next.
        PInputMapReference map = db::createDefaultInputMap();
        HeldInput held;
        for (const char* key : c.keys)
            held.mKeys.push_back(keyCode(key));
        held.mButton = c.button;
        // True means the capture is over, false that it goes on waiting. Only the case with
        // nothing held expects false.
        EXPECT_EQ(KeyRebinding::captureInput("NAVBACK", 0, *map.get(), held, {}), c.ends) << c.name;
        EXPECT_EQ(keyboardAndMouse(*map.get(), "NAVBACK"), c.bindings) << c.name;
        EXPECT_TRUE(menus.takeSounds().empty()) << c.name;
    }
}

// Covers the captures that end without a binding, and the one that does not end because the held
// key lies outside the scan.
TEST(KeyRebinding, TheCancelKeyBindsNothingAndAnActionWithoutSourcesRefusesAButton)
{
    Testing::MenuTestHost menus;
    PInputMapReference map = db::createDefaultInputMap();
    const Texts before = keyboardAndMouse(*map.get(), "NAVBACK");
    HeldInput held;
    // A second, higher key is held together with the cancel key, to show that cancelling wins and
    // the other key is not bound in its place.
    held.mKeys = {KeyRebinding::kCancelKey, KeyRebinding::kCancelKey + 10};
    // Cancelling also returns true, so the return value alone does not tell a cancel from a new
    // binding; the unchanged source list does.
    EXPECT_TRUE(KeyRebinding::captureInput("NAVBACK", 0, *map.get(), held, {}));
    EXPECT_EQ(keyboardAndMouse(*map.get(), "NAVBACK"), before);
    // Outside the scanned range a held key is not seen.
    held.mKeys = {KeyRebinding::kLastKey + 1};
    // The answer is the same as with nothing held: the capture stays open.
    EXPECT_FALSE(KeyRebinding::captureInput("NAVBACK", 0, *map.get(), held, {}));

    held.mKeys.clear();
    held.mButton = 2;
    // The refusal ends the capture too. The check after it shows that the attempt did not create
    // the action in the map.
    EXPECT_TRUE(KeyRebinding::captureInput("NO_SUCH_ACTION", 0, *map.get(), held, {}));
    EXPECT_EQ(map->findInputAction("NO_SUCH_ACTION"), nullptr);
    // This is the first time the sounds are taken in this test, so exactly one entry also proves
    // that the cancel and the unseen key were silent.
    EXPECT_EQ(menus.takeSounds(), (std::vector<int32_t>{KeyRebinding::kErrorSound}));
}

// One key source carries two slots: slot 0 is the positive key and slot 1 the negative one. MOVE
// goes from W/S to W/X and then to Q/X, so each call changes one slot only.
TEST(KeyRebinding, AKeyLeavesTheOtherActionsAndKeepsTheOtherSlotsKeys)
{
    PInputMap map;
    PInputKeySemantic* up = PInputKeySemantic::findByName("Key_W");
    PInputKeySemantic* down = PInputKeySemantic::findByName("Key_S");
    ASSERT_EQ(map.addInputSource("MOVE", PInputSourceKey(up, down)), Plinth::PE_OK);
    ASSERT_EQ(map.addInputSource("JUMP", PInputSourceKey(PInputKeySemantic::findByName("Key_X"))), Plinth::PE_OK);
    // The actions that must give up the key when MOVE takes it. JUMP holds X here, so the first
    // rebinding leaves it without a key.
    const char* const others[] = {"JUMP"};
    // The second slot of the pair takes the key; the first keeps W. X leaves JUMP.
    KeyRebinding::rebindKey("MOVE", 1, keyCode("Key_X"), map, others);
    EXPECT_EQ(keyboardAndMouse(map, "MOVE"), (Texts{"Key_W/Key_X"}));
    EXPECT_EQ(keyboardAndMouse(map, "JUMP"), Texts{});
    KeyRebinding::rebindKey("MOVE", 0, keyCode("Key_Q"), map, others);
    EXPECT_EQ(keyboardAndMouse(map, "MOVE"), (Texts{"Key_Q/Key_X"}));
}

// Runs the question twice, first declined and then accepted, so the first half proves that asking
// alone changes nothing.
TEST(InputTab, DefaultsStoreANewDefaultMapAndSensitivitiesOf50)
{
    Testing::OptionsRig rig(Testing::OptionsRig::Dialog::Beside);
    Testing::OptionsTestHost& host = rig.host;
    const OptionsMenu& menu = rig.menu;
    // Neither value is 50 and the two differ, so both the declined and the accepted answer can be
    // seen for each slider.
    host.mOptions.mMouseSensitivities = {20, 90};
    // The screen edits a copy of the map in force.
    PInputMapReference edited = db::createDefaultInputMap();
    // Without NAVBACK's sources the map differs from the defaults, so the later comparison can
    // only hold if Defaults really put them back.
    db::clearKeyboardMouseSources(*edited.get(), "NAVBACK");
    host.setInputMap(edited.get());
    rig.open();
    rig.menu.selectTab(2);
    rig.frames(10);
    // Defaults asks first.
    const auto answerDefaults = [&rig](const char* answer) {
        rig.press("Button_Triangle");
        ASSERT_TRUE(rig.questionShown());
        rig.press(answer);
        rig.frames(10);
    };

    // Circle declines: the sensitivities stay at 20 and 90 and the input does not count as
    // changed.
    answerDefaults("Button_Circle");
    EXPECT_EQ(host.mOptions.mMouseSensitivities, (std::array<int32_t, 2>{20, 90}));
    EXPECT_FALSE(menu.hasInputChanged());

    // Cross accepts, and the sensitivities reach the options at once, without leaving the screen.
    answerDefaults("Button_Cross");
    EXPECT_EQ(host.mOptions.mMouseSensitivities, (std::array<int32_t, 2>{50, 50}));
    EXPECT_EQ(menu.getShownSensitivity(0), 50);
    EXPECT_EQ(menu.getShownSensitivity(1), 50);
    EXPECT_TRUE(menu.hasInputChanged());
    // A map built separately for comparison, so the expected sources do not come from an object
    // the menu could have edited.
    const PInputMapReference defaults = db::createDefaultInputMap();
    EXPECT_EQ(keyboardAndMouse(*menu.getEditedMapping(), "NAVBACK"), keyboardAndMouse(*defaults.get(), "NAVBACK"));
    // The game plays with a map of its own.
    ASSERT_NE(host.getInputMap(), nullptr);
    // Two distinct objects with equal bindings: a later edit in the menu must not change the map
    // in play before it is handed over.
    EXPECT_NE(host.getInputMap(), menu.getEditedMapping());
    EXPECT_EQ(keyboardAndMouse(*host.getInputMap(), "NAVBACK"), keyboardAndMouse(*defaults.get(), "NAVBACK"));
}

// Unlike on the input tab, no question comes up: one press of Triangle is enough, and the stored
// volume 0.8 shows as 80.
TEST(AudioTab, DefaultsPutEveryVolumeAt80AtOnce)
{
    Testing::OptionsRig rig;
    Testing::OptionsTestHost& host = rig.host;
    host.mOptions.mVolumes01 = {0.1f, 0.2f, 0.3f, 0.4f};
    // Defaults on the audio tab.
    rig.open();
    rig.menu.selectTab(1);
    rig.frames(10);
    rig.press("Button_Triangle");
    for (uint32_t i = 0; i < db::Options::kVolumeCount; ++i) {
        EXPECT_FLOAT_EQ(host.mOptions.mVolumes01[i], 0.8f) << i;
        EXPECT_EQ(rig.menu.getShownVolume(i), 80) << i;
    }
}

// Each row changes at most one thing against the opened options, so a wrong answer points to a
// single condition.
TEST(OptionsMenu, LeavingStoresOnlyWhatChanged)
{
    db::Options opened;
    // Only the volumes are set. The sensitivities keep their default, which has to be 50 for the
    // first row to count as unchanged.
    opened.mVolumes01 = {0.5f, 0.5f, 0.5f, 0.5f};
    const struct {
        const char* name;
        uint32_t volume;
        float volume01;
        int32_t sensitivity;
        bool inputChanged;
        bool graphicsApplied;
        bool stores;
    } cases[] = {
        {"nothing", 1, 0.5f, 50, false, false, false},
        {"music by 0.00005", 1, 0.50005f, 50, false, false, false},
        {"music by 0.01", 1, 0.51f, 50, false, false, true},
        {"crowd down by 0.01", 3, 0.49f, 50, false, false, true},
        {"a sensitivity", 1, 0.5f, 51, false, false, true},
        {"the input confirmed", 1, 0.5f, 50, true, false, true},
        {"the graphics applied", 1, 0.5f, 50, false, true, true},
    };
    for (const auto& c : cases) {
        // Starting from a copy keeps all other fields equal. A volume difference of 0.00005 is
        // ignored, while 0.01 counts in either direction, 0.51 as well as 0.49.
        db::Options now = opened;
        now.mVolumes01[c.volume] = c.volume01;
        now.mMouseSensitivities[1] = c.sensitivity;
        EXPECT_EQ(optionsNeedStoring(opened, now, c.inputChanged, c.graphicsApplied), c.stores) << c.name;
    }
}

// The options screen's answers from a save database that holds the rows.
class StoredOptions : public db::Testing::FreshSave {
protected:
    Testing::MenuTestHost menus;
    Testing::OptionsTestHost host;
    // Declared last, so it is destroyed first, before the host whose options and input map it
    // writes to.
    OptionsMenu menu;
};

// Rows go in as SQL and come back through the same select constant and callback the menu has for
// loading, without opening the screen.
TEST_F(StoredOptions, AReloadShowsTheSavedBindingAndSkipsRowsOfAnUnknownType)
{
    // NAVBACK rebound to B as Done stores it, and a row of a pad button, which no save writes.
    ASSERT_EQ(connection.exec("insert into input_mappings (inputActionName, inputType, posSemantic, negSemantic, "
                              "isInverted, scale) values ('NAVBACK', 'PInputSourceKey', 'Key_B', 'Empty', 0, 1.0);"
                              "insert into input_mappings (inputActionName, inputType, posSemantic, negSemantic, "
                              "isInverted, scale) values ('NAVPROC', 'PInputSourceJoypadButton', 'Button_A', "
                              "'Empty', 0, 1.0);"),
              Plinth::PE_OK);

    // Has to exist before the rows are loaded, since the error lines counted at the end are
    // reported during that call.
    Plinth::Testing::CapturingSink sink;
    const Game::DbQueryResult rows = run(Game::DbQuery(db::kSelectInputMappings));
    menu.onInputMappingsLoaded(&rows);
    // One saved row replaces all default keyboard and mouse sources of its action: the four keys
    // and Button_RightMB give way to B alone.
    EXPECT_EQ(keyboardAndMouse(*menu.getEditedMapping(), "NAVBACK"), (Texts{"Key_B/Empty"}));
    EXPECT_EQ(keyboardAndMouse(*host.getInputMap(), "NAVBACK"), (Texts{"Key_B/Empty"}));
    EXPECT_NE(host.getInputMap(), menu.getEditedMapping());
    // The skipped row still names NAVPROC, whose keyboard bindings it replaces with nothing.
    EXPECT_EQ(keyboardAndMouse(*menu.getEditedMapping(), "NAVPROC"), Texts{});
    // The action itself survives with sources that are neither keys nor mouse buttons; only those
    // two kinds were cleared.
    EXPECT_NE(menu.getEditedMapping()->findInputAction("NAVPROC")->getInputCount(), 0u);
    int32_t reported = 0;
    for (const auto& line : sink.m_lines)
        reported += line.channel == Plinth::PChannel::Error &&
                    line.text.find("When loading customized input mappings, encountered unknown input type: "
                                     "PInputSourceJoypadButton") != std::string::npos;
    EXPECT_EQ(reported, 2) << "once for each of the two maps built from the rows";
}

// Four rows, each with its own outcome: 70 is read as 0.7, the text 'loud' as 0, the unknown name
// is passed over, and 250 is limited to 100.
TEST_F(StoredOptions, OptionRowsOfUnknownNamesAreSkippedAndTextValuesReadAsZero)
{
    // A start value that no row produces, so volumes 0 and 2, which have no row, can be seen to
    // keep what they had.
    host.mOptions.mVolumes01 = {0.3f, 0.3f, 0.3f, 0.3f};
    ASSERT_EQ(connection.exec("INSERT INTO options (name, value) VALUES ('MusicVolume', '70');"
                              "INSERT INTO options (name, value) VALUES ('crowdvolume', 'loud');"
                              "INSERT INTO options (name, value) VALUES ('Brightness', '12');"
                              "INSERT INTO options (name, value) VALUES ('MouseSensitivityGesture', '250');"),
              Plinth::PE_OK);
    const Game::DbQueryResult rows = run(Game::DbQuery(db::kSelectOptions));
    menu.onOptionsLoaded(&rows);
    const db::Options& read = host.mOptions;
    EXPECT_FLOAT_EQ(read.mVolumes01[0], 0.3f);
    EXPECT_FLOAT_EQ(read.mVolumes01[1], 0.7f);
    EXPECT_FLOAT_EQ(read.mVolumes01[2], 0.3f);
    // The row's name is written in lower case and still finds the volume.
    EXPECT_FLOAT_EQ(read.mVolumes01[3], 0.0f);
    // The first sensitivity has no row and stays at 50; the second is 250 cut to the upper bound.
    EXPECT_EQ(read.mMouseSensitivities, (std::array<int32_t, 2>{50, 100}));
    // What was read is what leaving compares against, and what the sliders show.
    EXPECT_FALSE(optionsNeedStoring(menu.getOpenedOptions(), read, false, false));
    EXPECT_EQ(menu.getShownVolume(1), 70);
}

} // namespace
} // namespace Vornak::dov
