/*
 * Holds the help browser's topic lists as constant tables and answers where a stick direction
 * leads. Each row names its neighbours by their index in the same table, and moveOnTopic looks up
 * the current row and returns the entry, tab, slide and sound of the move without changing
 * anything itself. The caller keeps the selection and passes it in again with the next direction.
 */
#include "game/screens/help/HelpTopics.h"

#include <iterator>

namespace Vornak::dov::help {

namespace {

// The columns in the tables below are window, up, left, right, down and, for team and player
// topics, the layout.
constexpr int32_t L = kLeaveTab;

// The numbers are row positions, so inserting or reordering rows means renumbering the rows that
// point at them. Up and down must stay each other's inverse: down from 0 selects 1, and up from 1
// selects 0.
constexpr TopicEntry kQuickReference[] = {
    {"GradientRectangle/HelpType/Batting", 3, L, L, 1},
    {"GradientRectangle/HelpType/Baserunning", 0, L, L, 2},
    {"GradientRectangle/HelpType/Pitching", 1, L, L, 3},
    {"GradientRectangle/HelpType/Fielding", 2, L, L, 0},
};

// Entry i plays help story i.
constexpr TopicEntry kGameplay[] = {
    {"Pitching/Pitching", 10, L, 12, 1},
    {"Pitching/PitchingPower", 0, L, 11, 2},
    {"Pitching/PitchingVS", 1, L, 11, 3},
    {"Batting/ContactSwing", 2, L, 8, 4},
    {"Batting/PowerSwing", 3, L, 9, 5},
    {"Batting/Bunting", 4, L, 9, 10},
    {"Fielding/Fielding", 7, 10, L, 12},
    {"Fielding/Throwing", 9, 10, L, 6},
    {"BaseRunning/SingleRunner", 11, 3, L, 9},
    {"BaseRunning/AllRunners", 8, 4, L, 7},
    {"Batting/BaseStealing", 5, L, 7, 0},
    {"Fielding/DivingAndJumping", 12, 1, L, 8},
    {"Fielding/CutoffPlays", 6, 0, L, 11},
};

// Two columns, entries 0 to 4 and 5 to 11, each closing on itself up and down. Crossing over does
// not always lead back: right from 2 reaches 8, but left from 8 reaches 3.
constexpr TopicEntry kTeamAndPlayer[] = {
    {"PlayerProperties/OffensiveSkills", 4, L, 6, 1, "MechanicsHelpOffensiveSkills"},
    {"PlayerProperties/DefensiveSkills", 0, L, 7, 2, "MechanicsHelpDefensiveSkills"},
    {"PlayerProperties/PitcherSkills", 1, L, 8, 3, "MechanicsHelpPitchingSkills"},
    {"PlayerProperties/Stamina", 2, L, 9, 4, "MechanicsHelpStamina"},
    {"PlayerProperties/MojoPressure", 3, L, 10, 0, "MechanicsHelpMojoPressure"},
    {"Staff/StaffMembers", 11, 0, L, 6, "StaffHelpStaffMembers"},
    {"Staff/HiringStaff", 5, 0, L, 7, "StaffHelpHiring"},
    {"Staff/FiringStaff", 6, 1, L, 8, "StaffHelpFiring"},
    {"Upgrading/LevelingUp", 7, 3, L, 9, "LevelingUpHelp"},
    {"Upgrading/PlayerSlots", 8, 4, L, 10, "PlayerSlotsHelp"},
    {"Upgrading/UpgradingPlayers", 9, 4, L, 11, "UpgradingPlayersHelp"},
    {"Upgrading/TeamConfigs", 10, 4, L, 5, "TeamConfigsHelp"},
};

// Same order as kQuickReference, because the selected entry is the index here.
constexpr const char* kControllerPictures[] = {
    "HelpControllers/controller_batting", "HelpControllers/controller_base_running",
    "HelpControllers/controller_pitching", "HelpControllers/controller_fielding"};
// Must keep the length of kControllerPictures, the only one whose size is checked before either
// array is read.
constexpr const char* kKeyboardMousePictures[] = {
    "HelpKBMouse/kbmouse_batting", "HelpKBMouse/kbmouse_base_running", "HelpKBMouse/kbmouse_pitching",
    "HelpKBMouse/kbmouse_fielding"};

// The last four terms are CEGUI image tags, so the term column shows a 32 by 32 icon there in
// place of an abbreviation.
constexpr GlossaryRow kGlossary[] = {
    {"SP", "starting pitcher"},
    {"RP", "relief pitcher"},
    {"CP", "closing pitcher"},
    {"C", "Catcher"},
    {"1B", "single or first base"},
    {"2B", "double or second base"},
    {"3B", "triple or Third Base"},
    {"SS", "shortstop"},
    {"LF", "left fielder"},
    {"CF", "center fielder"},
    {"RF", "right fielder"},
    {"HR", "home run"},
    {"RBI", "run batted in"},
    {"R", "run"},
    {"SB", "stolen base"},
    {"HBP", "hit by pitch"},
    {"BB", "Base on balls (walk)"},
    {"K", "strikeout"},
    {"H", "hit"},
    {"ER", "earned run"},
    {"#/POS", "batting order / defensive position"},
    {"gp", "games played"},
    {"pct", "winning percentage"},
    {"gb", "games back"},
    {"[image-size='w:32 h:32'][image='Modifiers_Micro_Bronze/EmptySlotCoaching']", "empty coaching slot"},
    {"[image-size='w:32 h:32'][image='Modifiers_Micro_Bronze/EmptySlotTraining']", "empty training slot"},
    {"[image-size='w:32 h:32'][image='Modifiers_Micro_Bronze/EmptySlotGear']", "empty gear slot"},
    {"[image-size='w:32 h:32'][image='Modifiers_Micro_Bronze/EmptySlotVanity']", "empty stylist slot"},
};

// The entry returned still belongs to the tab being left. HelpListState::navigate enters the other
// tab without using it.
TopicMove changeTab(uint32_t tab, uint32_t entry, Slide slide, int32_t sound)
{
    return {entry, slide == Slide::Next ? nextTab(tab) : previousTab(tab), slide, sound};
}

} // namespace

std::span<const TopicEntry> topicEntries(uint32_t tab)
{
    switch (tab) {
    case QuickReference:
        return kQuickReference;
    case Gameplay:
        return kGameplay;
    case TeamAndPlayer:
        return kTeamAndPlayer;
    // The glossary ends up here, and its empty span is what sends moveOnTopic into the branch for
    // tabs without entries.
    default:
        return {};
    }
}

// Adding kTabCount first keeps the unsigned value from dropping below 0: tab 0 gives 3 % 4 = 3.
uint32_t previousTab(uint32_t tab) { return (tab + kTabCount - 1) % kTabCount; }
uint32_t nextTab(uint32_t tab) { return (tab + 1) % kTabCount; }

TopicMove moveOnTopic(uint32_t tab, uint32_t entry, Direction direction)
{
    const std::span<const TopicEntry> entries = topicEntries(tab);
    // This also catches an entry past the end of a list, so the table is never read out of range.
    if (entry >= entries.size()) {
        if (direction == Direction::Left)
            return changeTab(tab, entry, Slide::Previous, kNoSound);
        if (direction == Direction::Right)
            return changeTab(tab, entry, Slide::Next, kNoSound);
        return {entry, tab, Slide::None, kNoSound};
    }
    const TopicEntry& from = entries[entry];
    // Up and down are converted unchecked, so those columns must never hold kLeaveTab, which would
    // become 4294967295; left and right test for it first. On the gameplay tab, right from entry 0
    // selects 12, and right from 12 enters tab 2.
    switch (direction) {
    case Direction::Up:
        return {uint32_t(from.mUp), tab, Slide::None, kNoSound};
    case Direction::Down:
        return {uint32_t(from.mDown), tab, Slide::None, kNoSound};
    case Direction::Left:
        if (from.mLeft == kLeaveTab)
            return changeTab(tab, entry, Slide::Previous, kTabChangeSound);
        return {uint32_t(from.mLeft), tab, Slide::None, kStepLeftSound};
    case Direction::Right:
        if (from.mRight == kLeaveTab)
            return changeTab(tab, entry, Slide::Next, kTabChangeSound);
        return {uint32_t(from.mRight), tab, Slide::None, kStepRightSound};
    }
    return {entry, tab, Slide::None, kNoSound};
}

const char* quickReferencePicture(uint32_t entry, bool keyboardAndMouse)
{
    // Callers must expect null for an entry above 3.
    if (entry >= std::size(kControllerPictures))
        return nullptr;
    return keyboardAndMouse ? kKeyboardMousePictures[entry] : kControllerPictures[entry];
}

const char* keyboardMouseSwitchLabel(bool keyboardAndMouse)
{
    return keyboardAndMouse ? "show controller" : "show kb/mouse";
}

std::span<const GlossaryRow> glossaryRows() { return kGlossary; }

} // namespace Vornak::dov::help
