// The default bindings: every action the game, its menus and debug screens read, with pad,
// keyboard and mouse sources, built in code from one table.
#include "engine/input/PInputMap.h"

#include "engine/input/PInputSource.h"

namespace Plinth::PInputs {

namespace {

// Pad: a pad button pair, added for pads 0 to 3 in a row; PadAxis likewise; Key: a key pair;
// Mouse: a mouse button; MouseX, MouseY, Wheel: the mouse movements without modifiers.
enum class Device : uint8_t { Pad, PadAxis, Key, Mouse, MouseX, MouseY, Wheel };

// Each row gives one source, or four when the device is a pad button or a pad axis. The four
// NAVPROC rows make ten sources in all: Button_Cross on pads 0 to 3, Button_Start on pads 0 to 3,
// then one for each of the two Enter keys.
struct DefaultSource {
    // The name goes to the map unchanged, and rows that repeat it add further sources to the same
    // action. It is also the string the mapper looks up, so after a rename here a lookup by the
    // old name finds no action and reads 0.
    const char* m_action;
    // Decides which of the two name columns are read and in which set of semantics they are looked
    // up. Button_LeftMB is searched among the mouse buttons and Button_Cross among the joypad
    // buttons, so the device and the names of a row have to be changed together.
    Device m_device;
    // The input that counts as positive, or the axis name in a PadAxis row. The three mouse
    // movements have nothing to name, so it is null there and addSource does not read it.
    const char* m_positive;
    // Read for Pad and Key rows alone, and null there when the action has a single input. With the
    // pair Key_W and Key_S, W reads 1, S reads -1, and both held together read -1, because the
    // mapper lets the negative input win.
    const char* m_negative;
};

// Pad slots 0 to 3 get the defaults; a pad in a higher slot gets none from this table. The
// bindings can be built before a pad is plugged in, since the mapper reads 0 from a slot that has
// no connected pad. Raising the number lengthens every action that has a pad row by one source per
// row and pad.
constexpr uint32_t kDefaultPadCount = 4;

using enum Device;

// Actions are created in table order by their first source; every source has invert false and
// scale 1.
constexpr DefaultSource DefaultSources[] = {
    {"NAVPROC", Pad, "Button_Cross", nullptr},
    {"NAVPROC", Pad, "Button_Start", nullptr},
    {"NAVPROC", Key, "Key_Enter", nullptr},
    {"NAVPROC", Key, "Key_Numpad_Enter", nullptr},
    {"NAVBACK", Pad, "Button_Circle", nullptr},
    {"NAVBACK", Key, "Key_Escape", nullptr},
    {"NAVBACK", Key, "Key_Backspace", nullptr},
    {"NAVBACK", Key, "Key_Delete", nullptr},
    {"NAVBACK", Key, "Key_Space", nullptr},
    {"NAVBACK", Mouse, "Button_RightMB", nullptr},
    {"NAVUD", Pad, "Button_Up", "Button_Down"},
    {"NAVUD", PadAxis, "YAxis_0", nullptr},
    {"NAVUD", Key, "Key_Up", "Key_Down"},
    {"NAVUD", Key, "Key_W", "Key_S"},
    {"NAVLR", Pad, "Button_Right", "Button_Left"},
    {"NAVLR", PadAxis, "XAxis_0", nullptr},
    {"NAVLR", Key, "Key_Right", "Key_Left"},
    {"NAVLR", Key, "Key_D", "Key_A"},
    {"NAVUD_ALT", PadAxis, "YAxis_1", nullptr},
    {"NAVLR_ALT", PadAxis, "XAxis_1", nullptr},
    {"NAVLR_ALT", Key, "Key_Z", "Key_C"},
    {"NAVALTERNATE1", Pad, "Button_Square", nullptr},
    {"NAVALTERNATE1", Key, "Key_X", nullptr},
    {"NAVALTERNATE2", Pad, "Button_Triangle", nullptr},
    {"NAVALTERNATE2", Key, "Key_Y", nullptr},
    {"NAVALTERNATE3", Pad, "Button_R1", nullptr},
    {"NAVALTERNATE3", Key, "Key_Q", nullptr},
    {"NAVALTERNATE4", Pad, "Button_L1", nullptr},
    {"NAVALTERNATE4", Key, "Key_E", nullptr},
    {"NAVALTERNATE5", Pad, "Button_R2", nullptr},
    {"QZ_GUI_INPUT_ACTION_MB_LEFT", Mouse, "Button_LeftMB", nullptr},
    {"QZ_GUI_INPUT_ACTION_MB_RIGHT", Mouse, "Button_RightMB", nullptr},
    {"QZ_GUI_INPUT_ACTION_MB_MIDDLE", Mouse, "Button_MiddleMB", nullptr},
    {"NAV_GRID_SCOLL", Wheel, nullptr, nullptr},
    {"PAUSE_TO_MENU", Key, "Key_Escape", nullptr},
    {"PAUSE_TO_MENU", Pad, "Button_Start", nullptr},
    {"PAUSE_EXIT", Key, "Key_Escape", nullptr},
    {"NAV_SEASON_PROGRESS_TOGGLESCHEDULE", Key, "Key_Q", nullptr},
    {"NAV_SEASON_PROGRESS_TOGGLESCHEDULE", Key, "Key_E", nullptr},
    {"NAV_SEASON_PROGRESS_TOGGLESCHEDULE", Pad, "Button_L2", nullptr},
    {"NAV_SEASON_PROGRESS_TOGGLESCHEDULE", Pad, "Button_R2", nullptr},
    {"NAV_SEASON_PROGRESS_PAGE_UP", Key, "Key_Q", nullptr},
    {"NAV_SEASON_PROGRESS_PAGE_UP", Pad, "Button_L1", nullptr},
    {"NAV_SEASON_PROGRESS_PAGE_DOWN", Key, "Key_E", nullptr},
    {"NAV_SEASON_PROGRESS_PAGE_DOWN", Pad, "Button_R1", nullptr},
    {"NAVTEAMPICKLEFT", Key, "Key_Q", nullptr},
    {"NAVTEAMPICKLEFT", Pad, "Button_L1", nullptr},
    {"NAVTEAMPICKRIGHT", Key, "Key_E", nullptr},
    {"NAVTEAMPICKRIGHT", Pad, "Button_R1", nullptr},
    {"NAV_HELP_PAGE_LEFT", Key, "Key_Q", nullptr},
    {"NAV_HELP_PAGE_LEFT", Pad, "Button_L2", nullptr},
    {"NAV_HELP_PAGE_LEFT", Pad, "Button_L1", nullptr},
    {"NAV_HELP_PAGE_RIGHT", Key, "Key_E", nullptr},
    {"NAV_HELP_PAGE_RIGHT", Pad, "Button_R2", nullptr},
    {"NAV_HELP_PAGE_RIGHT", Pad, "Button_R1", nullptr},
    {"NAV_LEADERBOARD_PREV", Key, "Key_Q", nullptr},
    {"NAV_LEADERBOARD_PREV", Pad, "Button_L1", nullptr},
    {"NAV_LEADERBOARD_PREV", Pad, "Button_L2", nullptr},
    {"NAV_LEADERBOARD_NEXT", Key, "Key_E", nullptr},
    {"NAV_LEADERBOARD_NEXT", Pad, "Button_R1", nullptr},
    {"NAV_LEADERBOARD_NEXT", Pad, "Button_R2", nullptr},
    {"NAV_SEASON_PROGRESS_SHOW_REGULAR_SEASON", Key, "Key_Q", nullptr},
    {"NAV_SEASON_PROGRESS_SHOW_REGULAR_SEASON", Pad, "Button_L1", nullptr},
    {"NAV_SEASON_PROGRESS_PLAYOFFS_SERIES_FLIP", Key, "Key_E", nullptr},
    {"NAV_SEASON_PROGRESS_PLAYOFFS_SERIES_FLIP", Pad, "Button_R1", nullptr},
    {"NAV_TAB", Key, "Key_E", "Key_Q"},
    {"NAV_TAB", Pad, "Button_R1", "Button_L1"},
    {"NAV_TAB", Pad, "Button_R2", "Button_L2"},
    {"NAVMODTABS", Key, "Key_E", "Key_Q"},
    {"NAVMODTABS", Pad, "Button_R1", "Button_L1"},
    {"TEAMADVGRIDVIEW", Key, "Key_Q", nullptr},
    {"TEAMADVGRIDVIEW", Pad, "Button_RT", nullptr},
    {"TEAMADVGRIDVIEW", Pad, "Button_LT", nullptr},
    {"TEAMADVFLIPALLPLAYERCARDS", Key, "Key_E", nullptr},
    {"TEAMADVFLIPALLPLAYERCARDS", Pad, "Button_R1", nullptr},
    {"TEAMADVFLIPALLPLAYERCARDS", Pad, "Button_L1", nullptr},
    {"NAV_SEASON_STATS_TEAM_TOGGLE_CONTEXT", Pad, "Button_L2", nullptr},
    {"NAV_SEASON_STATS_TEAM_TOGGLE_CONTEXT", Pad, "Button_R2", nullptr},
    {"NAV_SEASON_STATS_LEFT", Pad, "Button_L1", nullptr},
    {"NAV_SEASON_STATS_RIGHT", Pad, "Button_R1", nullptr},
    {"NAVAITEAMPICKLEFT", Pad, "Button_L2", nullptr},
    {"NAVAITEAMPICKRIGHT", Pad, "Button_R2", nullptr},
    {"NAV_JOIN_COOP_GAME", Pad, "Button_Start", nullptr},
    {"NAV_JOIN_COOP_GAME", Pad, "Button_Cross", nullptr},
    {"NAV_LEAVE_COOP_GAME", Pad, "Button_Start", nullptr},
    {"NAV_LEAVE_COOP_GAME", Pad, "Button_Circle", nullptr},
    {"TEAM_ADV_CHANGE_FILTER", Pad, "Button_RT", nullptr},
    {"TEAM_ADV_CHANGE_FILTER", Pad, "Button_LT", nullptr},
    {"TEAMADVREMOVEALL", Pad, "Button_R3", nullptr},
    {"HELP_EXIT", Pad, "Button_Square", nullptr},
    {"UPDATE_PITCH_TARGET_X", PadAxis, "XAxis_0", nullptr},
    {"UPDATE_PITCH_TARGET_Y", PadAxis, "YAxis_0", nullptr},
    {"UPDATE_PITCH_TYPE_X", PadAxis, "XAxis_1", nullptr},
    {"UPDATE_PITCH_TYPE_Y", PadAxis, "YAxis_1", nullptr},
    {"POWER_PITCH", Pad, "Button_Square", nullptr},
    {"POWER_PITCH", Pad, "Button_R2", nullptr},
    {"POWER_PITCH", Mouse, "Button_RightMB", nullptr},
    {"BASIC_PITCH", Pad, "Button_Cross", nullptr},
    {"BASIC_PITCH", Pad, "Button_R1", nullptr},
    {"BASIC_PITCH", Mouse, "Button_LeftMB", nullptr},
    {"MOUSE_PITCH_TARGET_X", MouseX, nullptr, nullptr},
    {"MOUSE_PITCH_TARGET_Y", MouseY, nullptr, nullptr},
    {"CYCLE_PITCH_TYPE", Wheel, nullptr, nullptr},
    {"CYCLE_PITCH_TYPE", Key, "Key_Left_Shift", "Key_Space"},
    {"SELECT_PITCH_TYPE_NIL", Key, "Key_S", nullptr},
    {"SELECT_PITCH_TYPE_E", Key, "Key_D", nullptr},
    {"SELECT_PITCH_TYPE_NE", Key, "Key_E", nullptr},
    {"SELECT_PITCH_TYPE_N", Key, "Key_W", nullptr},
    {"SELECT_PITCH_TYPE_NW", Key, "Key_Q", nullptr},
    {"SELECT_PITCH_TYPE_W", Key, "Key_A", nullptr},
    {"SELECT_PITCH_TYPE_SW", Key, "Key_Z", nullptr},
    {"SELECT_PITCH_TYPE_S", Key, "Key_X", nullptr},
    {"SELECT_PITCH_TYPE_SE", Key, "Key_C", nullptr},
    {"UPDATE_BATTING_TARGET_X", PadAxis, "XAxis_0", nullptr},
    {"UPDATE_BATTING_TARGET_Y", PadAxis, "YAxis_0", nullptr},
    {"ANALOG_SWING", PadAxis, "YAxis_1", nullptr},
    {"POWER_SING", Pad, "Button_Square", nullptr},
    {"POWER_SING", Mouse, "Button_RightMB", nullptr},
    {"CONTACT_SWING", Pad, "Button_Cross", nullptr},
    {"CONTACT_SWING", Mouse, "Button_LeftMB", nullptr},
    {"CHECK_SWING", Pad, "Button_Cross", nullptr},
    {"BUNT", Pad, "Button_Circle", nullptr},
    {"BUNT", Mouse, "Button_MiddleMB", nullptr},
    {"INITIATE_STEAL_1", Pad, "Button_Up", nullptr},
    {"INITIATE_STEAL_1", Key, "Key_W", nullptr},
    {"INITIATE_STEAL_2", Pad, "Button_Left", nullptr},
    {"INITIATE_STEAL_2", Key, "Key_A", nullptr},
    {"INITIATE_STEAL_3", Pad, "Button_Down", nullptr},
    {"INITIATE_STEAL_3", Key, "Key_S", nullptr},
    {"INITIATE_STEAL_ALL", Pad, "Button_L1", nullptr},
    {"INITIATE_STEAL_ALL", Pad, "Button_L2", nullptr},
    {"INITIATE_STEAL_ALL", Key, "Key_Q", nullptr},
    {"CANCEL_STEALS", Pad, "Button_R1", nullptr},
    {"CANCEL_STEALS", Key, "Key_E", nullptr},
    {"STEP_OUT", Pad, "Button_R2", nullptr},
    {"STEP_OUT", Key, "Key_Left_Shift", nullptr},
    {"MOUSE_BATTING_TARGET_X", MouseX, nullptr, nullptr},
    {"MOUSE_BATTING_TARGET_Y", MouseY, nullptr, nullptr},
    {"UPDATE_LAUNCH_PITCH", PadAxis, "YAxis_0", nullptr},
    {"UPDATE_LAUNCH_YAW", PadAxis, "XAxis_0", nullptr},
    {"UPDATE_LAUNCH_SIDESPIN", PadAxis, "XAxis_1", nullptr},
    {"UPDATE_LAUNCH_BACKSPIN", PadAxis, "YAxis_1", nullptr},
    {"UPDATE_LAUNCH_SPEED", Pad, "Button_RT", "Button_LT"},
    {"RESET_LAUNCH_TO_LAST", Pad, "Button_Square", nullptr},
    {"RESET_LAUNCH_TO_DEFUALT", Pad, "Button_Circle", nullptr},
    {"USE_LAUNCH_PRESET", Pad, "Button_Triangle", nullptr},
    {"CYCLE_LAUNCH_PRESETS_FWD", Pad, "Button_R1", nullptr},
    {"CYCLE_LAUNCH_PRESETS_BCK", Pad, "Button_L1", nullptr},
    {"INITIATE_LAUNCH", Pad, "Button_Cross", nullptr},
    {"UPDATE_RUNNER_SELECTION_X", PadAxis, "XAxis_0", nullptr},
    {"UPDATE_RUNNER_SELECTION_Y", PadAxis, "YAxis_0", nullptr},
    {"ANALOG_RUNNER_COMMAND_X", PadAxis, "XAxis_1", nullptr},
    {"ANALOG_RUNNER_COMMAND_Y", PadAxis, "YAxis_1", nullptr},
    {"SEND_RUNNER_TO_BASE_1", Pad, "Button_Circle", nullptr},
    {"SEND_RUNNER_TO_BASE_1", Key, "Key_D", nullptr},
    {"SEND_RUNNER_TO_BASE_2", Pad, "Button_Triangle", nullptr},
    {"SEND_RUNNER_TO_BASE_2", Key, "Key_W", nullptr},
    {"SEND_RUNNER_TO_BASE_3", Pad, "Button_Square", nullptr},
    {"SEND_RUNNER_TO_BASE_3", Key, "Key_A", nullptr},
    {"SEND_RUNNER_TO_BASE_4", Pad, "Button_Cross", nullptr},
    {"SEND_RUNNER_TO_BASE_4", Key, "Key_S", nullptr},
    {"FREEZE_RUNNER", Pad, "Button_R3", nullptr},
    {"FREEZE_RUNNER", Key, "Key_Left_Control", nullptr},
    {"SEND_ALL_RUNNERS", Pad, "Button_L1", nullptr},
    {"SEND_ALL_RUNNERS", Pad, "Button_L2", nullptr},
    {"SEND_ALL_RUNNERS", Key, "Key_Q", nullptr},
    {"SEND_ALL_RUNNERS", Key, "Key_Left_Shift", nullptr},
    {"HOLD_ALL_RUNNERS", Pad, "Button_R1", nullptr},
    {"HOLD_ALL_RUNNERS", Pad, "Button_R2", nullptr},
    {"HOLD_ALL_RUNNERS", Key, "Key_E", nullptr},
    {"HOLD_ALL_RUNNERS", Key, "Key_Space", nullptr},
    {"CYCLE_RUNNER_SELECTION", Wheel, nullptr, nullptr},
    {"SELECT_SEND_RUNNER_X", MouseX, nullptr, nullptr},
    {"SELECT_SEND_RUNNER_Y", MouseY, nullptr, nullptr},
    {"SELECT_SEND_RUNNER", Mouse, "Button_LeftMB", nullptr},
    {"MOVE_FIELDER_ANALOG_X", PadAxis, "XAxis_0", nullptr},
    {"MOVE_FIELDER_ANALOG_Y", PadAxis, "YAxis_0", nullptr},
    {"BALL_TO_BASE_1", Pad, "Button_Circle", nullptr},
    {"BALL_TO_BASE_2", Pad, "Button_Triangle", nullptr},
    {"BALL_TO_BASE_3", Pad, "Button_Square", nullptr},
    {"BALL_TO_BASE_4", Pad, "Button_Cross", nullptr},
    {"BALL_TO_CUTOFF", Pad, "Button_L1", nullptr},
    {"BALL_TO_CUTOFF", Pad, "Button_L2", nullptr},
    {"BALL_TO_CUTOFF", Mouse, "Button_RightMB", nullptr},
    {"ANALOG_JUMP_DIVE", PadAxis, "YAxis_1", nullptr},
    {"JUMP_CATCH", Pad, "Button_R1", nullptr},
    {"JUMP_CATCH", Key, "Key_Space", nullptr},
    {"DIVE_CATCH", Pad, "Button_R2", nullptr},
    {"DIVE_CATCH", Key, "Key_Left_Shift", nullptr},
    {"MOVE_FIELDER_KEYS_X", Key, "Key_D", "Key_A"},
    {"MOVE_FIELDER_KEYS_Y", Key, "Key_W", "Key_S"},
    {"MOUSE_SELECT_BASE_X", MouseX, nullptr, nullptr},
    {"MOUSE_SELECT_BASE_Y", MouseY, nullptr, nullptr},
    {"BALL_TO_BASE_M", Mouse, "Button_LeftMB", nullptr},
    {"AXIS_JUMP_DIVE", Wheel, nullptr, nullptr},
    {"SUBSTITUTION_BATTING", Pad, "Button_Triangle", nullptr},
    {"SUBSTITUTION_BATTING", Key, "Key_Left_Control", nullptr},
    {"SUBSTITUTION_PITCHING", Pad, "Button_Triangle", nullptr},
    {"SUBSTITUTION_PITCHING", Key, "Key_Left_Control", nullptr},
    {"CHAR_EDIT_LOOKAROUND_X", PadAxis, "XAxis_1", nullptr},
    {"CHAR_EDIT_LOOKAROUND_Y", PadAxis, "YAxis_1", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_Triangle", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_Circle", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_Square", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_Cross", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_L1", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_L2", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_R1", nullptr},
    {"MULTIPLAYER_ICON_HELLO", Pad, "Button_R2", nullptr},
    {"USER_IS_ACTIVE", Pad, "Button_Triangle", nullptr},
    {"USER_IS_ACTIVE", Pad, "Button_Circle", nullptr},
    {"USER_IS_ACTIVE", Pad, "Button_Square", nullptr},
    {"USER_IS_ACTIVE", Pad, "Button_Cross", nullptr},
    {"USER_IS_ACTIVE", PadAxis, "XAxis_0", nullptr},
    {"USER_IS_ACTIVE", PadAxis, "XAxis_1", nullptr},
};

// Turns one row into sources and hands them to the map, returning the first result that is not
// PE_OK. The names are looked up when this runs, not when it is compiled, so a misspelt name still
// builds and has to be caught by running the code.
PResult addSource(PInputMap& map, const DefaultSource& row)
{
    // Every Device value has its own case and there is no default, so a compiler that warns about
    // unhandled enumerators will point here when a new device is added.
    switch (row.m_device) {
    case Pad:
    case PadAxis:
        // All four pads of a row are added before the next row is looked at. The mapper keeps the
        // earlier source when two are equally strong, so with sources held in this order, up on
        // pad 0 (1) beats down on pad 1 (-1) in a pair such as NAVUD.
        for (uint32_t pad = 0; pad < kDefaultPadCount; ++pad) {
            // Only the chosen branch runs, so a button name is never searched among the axes, nor
            // an axis name among the buttons. Both constructors take the pad number as the
            // source's id, which the mapper later uses as the index of the pad slot. The axis
            // source gets no second name, because one axis already covers both directions.
            const PResult result =
                row.m_device == Pad
                    ? map.addInputSource(row.m_action,
                                         PInputSourceJoypadButton(PInputJoypadButtonSemantic::findByName(row.m_positive),
                                                                  PInputJoypadButtonSemantic::findByName(row.m_negative),
                                                                  pad))
                    : map.addInputSource(row.m_action,
                                         PInputSourceJoypadAxis(PInputAxisSemantic::findByName(row.m_positive), pad));
            // Leaves at the first pad the map does not accept. Nothing is taken back: a failure on
            // pad 2 leaves the sources for pads 0 and 1 in the map.
            if (result != PE_OK)
                return result;
        }
        // Reached only after all four pads were accepted.
        return PE_OK;
    // A key row gives a single source, although the mapper has seven keyboard slots. No id is
    // passed, so the constructor's default id picks the one keyboard that is read.
    case Key:
        // The constructor resolves the semantics at once: a key that is null or has a channel
        // below 28 is replaced by the semantic named Empty. This is how a row without a negative
        // key still yields a complete pair.
        return map.addInputSource(row.m_action, PInputSourceKey(PInputKeySemantic::findByName(row.m_positive),
                                                                PInputKeySemantic::findByName(row.m_negative)));
    // There is one mouse state, not an array of slots, so the row needs neither a loop nor an id.
    case Mouse:
        // Such a source reads 1 while the button is down and 0 otherwise, before its scale. The
        // second name is not used, so opposite directions on two mouse buttons cannot be written
        // as one row.
        return map.addInputSource(row.m_action,
                                  PInputSourceMouseButton(PInputMouseButtonSemantic::findByName(row.m_positive)));
    // The movement cases differ only in the class they build, and that class fixes the kind the
    // mapper switches on.
    case MouseX:
        // With no modifier the motion counts in every frame, whether or not a button is held. It
        // is scaled by 0.05 and not limited to 1, so a motion of 30 reads as 1.5.
        return map.addInputSource(row.m_action, PInputSourceMouseDeltaX());
    // The mapper turns the stick's Y round so that pushing up is positive, but does not do this
    // for the mouse. An action fed by this source gets the sign the device state holds.
    case MouseY:
        return map.addInputSource(row.m_action, PInputSourceMouseDeltaY());
    // An action may mix the wheel with keys, as CYCLE_PITCH_TYPE does, and then the larger
    // magnitude decides. A wheel reading of 40 gives 2 and beats a held key's 1, while a reading
    // of 10 gives 0.5 and loses to it.
    case Wheel:
        return map.addInputSource(row.m_action, PInputSourceMouseDeltaWheel());
    }
    // Each case above returns, so this is reached only by a value outside the enumeration. It adds
    // nothing and reports success.
    return PE_OK;
}

} // namespace

// Adds the defaults to whatever the map already holds; it does not clear the map first, and a
// second call passes every row again. On failure it returns the failing result and the map keeps
// the rows before it, so a caller that needs the full set must check the result.
PResult PInputMap::buildDefaultBindings()
{
    // Table order is what the map sees, and so it sets the order in which actions come into being
    // and sources are tried. Moving a row can change which source wins a tie: in NAVUD the pad's
    // Button_Up stands before Key_Down, so the two together read 1.
    for (const DefaultSource& row : DefaultSources) {
        // A row that fails ends the build, and later rows are not tried.
        if (const PResult result = addSource(*this, row); result != PE_OK)
            return result;
    }
    // PE_OK here means that every row was accepted, pad rows for all four pads.
    return PE_OK;
}

} // namespace Plinth::PInputs
