/*
 * Turns terse page tables into the marked-up text and picture names of the help stories. On first
 * use each row of kPages is expanded once, and the stories are then filled with copies of the
 * pages that kStoryPages names by index. Expanded text carries a placeholder wherever the line's
 * own colour has to come back, because that colour changes while a page is on show. shownLineText
 * swaps the placeholder for the highlight and dimmedLineText swaps the highlight for white, so a
 * line passes through them in that order.
 */
#include "game/screens/help/HelpStories.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

namespace Vornak::dov::help {

// Runs in the same order as the Label enum below: index 7 is ButtonSquare in both. Swapping two
// entries still compiles but pairs a label with the wrong window, and leaving one out would end
// the array with null pointers.
const PadLabel kPadLabels[kLabelCount] = {
    {"LeftStick", "{{0.132693, 0}, {0.761319, 0}}"},      {"LeftTriggers", "{{0.0423077, 0}, {0.498524, 0}}"},
    {"RightStick", "{{0.302885, 0}, {0.849902, 0}}"},     {"RightTriggers", "{{0.28141, 0}, {0.489174, 0}}"},
    {"Buttons", "{{0.39936, 0}, {0.722933, 0}}"},         {"ButtonX", "{{0.388141, 0}, {0.744587, 0}}"},
    {"ButtonO", "{{0.414424, 6}, {0.689961, 2}}"},        {"ButtonSquare", "{{0.248719, 0}, {0.590552, 0}}"},
    {"ButtonTriangle", "{{0.406091, 0}, {0.530512, 0}}"}, {"DPad", "{{0.0942308, 0}, {0.770177, 0}}"},
    {"LeftShoulder", "{{0.0285256, 0}, {0.555119, 0}}"},  {"RightShoulder", "{{0.246154, 0}, {0.537402, 0}}"},
};

namespace {

// Indices into kPadLabels, unscoped so that makePage can store them straight into the uint32_t
// label of a HelpLine.
enum Label : uint32_t {
    LeftStick = 0,
    LeftTriggers,
    RightStick,
    RightTriggers,
    Buttons,
    ButtonX,
    ButtonO,
    ButtonSquare,
    ButtonTriangle,
    DPad,
    LeftShoulder,
    RightShoulder,
    // Has to stay last, where it equals 12, the value of kLabelCount and kNoLabel. pointsAtControl
    // accepts only labels below 12, so a new label goes before this one and needs a kPadLabels
    // entry and both constants raised.
    None
};

// One line as the page tables write it: the picture as "HelpSheetNN/image", null for none.
struct LineRow {
    Label mLabel;
    // Not enough by itself to get a number: shownLineText also wants a label other than None.
    bool mNumbered;
    const char* mPicture;
    // Raw wording with braces and angle brackets, never shown as it stands; expandLineMarkup
    // rewrites it.
    const char* mWording;
};

// The initializer_list only refers to its lines. They live as long as kPages because that table is
// initialised in place; a PageRow assigned from a temporary list would be left pointing at
// nothing.
struct PageRow {
    const char* mTitle;
    std::initializer_list<LineRow> mLines;
};

constexpr bool kNumbered = true;
// Used by the rows that give an alternate control for the step above them, so that the alternative
// does not take a step number of its own.
constexpr bool kUnnumbered = false;

// The thirteen single lessons and the three of season and pitcher care, in story order.
const PageRow kPages[] = {
    {"normal pitching (vs-cpu)",
     {{RightStick, kNumbered, "HelpSheet02/pitch_selection_1p", "choose pitch type: {ThumbStickR} <MWHEEL>"},
      {LeftStick, kNumbered, "HelpSheet02/pitch_target_1p",
       "Aim:{ThumbStickL} <MOUSE>. Arrows indicate pitch movement."},
      {ButtonX, kNumbered, "HelpSheet02/pitch_reticle_1p", "Start pitch: {ShoulderRight} or {ButtonA} <MOUSE_LB>"},
      {LeftStick, kNumbered, "HelpSheet02/pitch_reticle_1p",
       "{ThumbStickL} <MOUSE> to position the reticle over the target."},
      {None, kNumbered, "HelpSheet02/pitch_result_1p", "Reticle close to target = higher number = better pitch"},
      {None, kNumbered, "HelpSheet02/pitch_result_1p",
       "Mix pitch types, locations and balls/strikes for best results!"}}},
    {"power pitching (vs-cpu)",
     {{RightStick, kNumbered, "HelpSheet02/pitch_selection_1p", "Choose pitch type: {ThumbStickR} <MWHEEL>"},
      {LeftStick, kNumbered, "HelpSheet02/pitch_target_1p", "Aim: {ThumbStickL} <MOUSE>"},
      {ButtonSquare, kNumbered, "HelpSheet02/pitch_reticle_1p", "Start pitch: hold {ButtonX} <MOUSE_RB>"},
      {LeftStick, kNumbered, "HelpSheet02/pitch_reticle_1p",
       "{ThumbStickL} <MOUSE> to position the reticle over the target."},
      {ButtonSquare, kNumbered, "HelpSheet02/pitch_result_1p",
       "freeze reticle: release {ButtonX} <MOUSE_RB>. higher number = better pitch."},
      {None, kNumbered, "HelpSheet02/pitch_result_1p",
       "Mix pitch types, locations and balls/strikes for best results!"}}},
    {"versus pitching",
     {{RightStick, kNumbered, "HelpSheet02/pitch_selection_vs", "Choose pitch type: {ThumbStickR} <MWHEEL>"},
      {LeftStick, kNumbered, "HelpSheet02/pitch_aim_vs", "Aim: {ThumbStickL} <MOUSE>"},
      {RightTriggers, kNumbered, "HelpSheet02/pitch_aim_vs",
       "Start pitch: {TriggerRight} or {ShoulderRight} or {ButtonA} or {ButtonX} <MOUSE_LB>"},
      {None, kNumbered, "HelpSheet03/pitch_latechange_vs",
       "Continue to move {ThumbStickL} <MOUSE> and {ThumbStickR} <MWHEEL> during the wind-up."},
      {None, kNumbered, "HelpSheet03/pitch_latechange_vs", "This allows you to deceive your human opponents!"}}},
    {"contact swing",
     {{LeftStick, kNumbered, "HelpSheet01/contact_swing_target", "Position swing target: {ThumbStickL} <MOUSE>"},
      {ButtonX, kNumbered, "HelpSheet01/contact_swing_bat", "Swing: Push and hold {ButtonA} <MOUSE_LB>"},
      {None, kNumbered, "HelpSheet01/contact_swing_result",
       "A contact swing is easiest to time correctly, but has limited power."}}},
    {"power swing",
     {{ButtonSquare, kNumbered, "HelpSheet01/power_swing_meter", "Load (Gather power): hold {ButtonX} <MOUSE_RB>"},
      {ButtonSquare, kNumbered, "HelpSheet01/power_swing_bat", "Swing: release {ButtonX} <MOUSE_RB>"},
      {RightStick, kUnnumbered, "HelpSheet01/power_swing_bat",
       "(alternate): push {ThumbStickR} down, then push {ThumbStickR} up."},
      {None, kNumbered, "HelpSheet01/power_swing_result",
       "The closer the number is to 100, the more powerful the swing!"}}},
    {"bunting",
     {{ButtonO, kNumbered, "HelpSheet01/bunting_squared_around", "Bunt: hold {ButtonB} <MOUSE_MB>"},
      {None, kNumbered, "HelpSheet01/bunting_bat_high", "bunt target above ball = downward bunt"},
      {None, kNumbered, nullptr, "Foul bunts are always strikes!"}}},
    {"fielding",
     {{LeftStick, kNumbered, "HelpSheet02/fielding_make_fielder_run", "Move fielder: {ThumbStickL} <WASD>"},
      {LeftStick, kNumbered, "HelpSheet02/fielding_make_fielder_run",
       "Select different fielder: Release {ThumbStickL} <WASD>"},
      {None, kNumbered, "HelpSheet02/fielding_auto_catch", "Players field the ball automatically, but..."},
      {None, kNumbered, "HelpSheet02/fielding_auto_catch",
       "The higher your ego setting, the more you'll need to help them."}}},
    {"throwing",
     {{Buttons, kNumbered, "HelpSheet02/throwing_throw_ball",
       "basic throw: Tap {ButtonA}{ButtonX}{ButtonY}{ButtonB} corresponding to base"},
      {None, kNumbered, "HelpSheet02/throwing_throw_ball", "(gesture MOUSE to select a base, then MOUSE_LB to throw)"},
      {Buttons, kNumbered, "HelpSheet02/throwing_meter_empty",
       "Power Throw: Hold {ButtonA}{ButtonX}{ButtonY}{ButtonB} corresponding to base <hold MOUSE_LB>"},
      {None, kNumbered, "HelpSheet02/throwing_meter_full", "release when the meter is full."},
      {None, kNumbered, "HelpSheet02/throwing_meter_full", "higher number = better throw"},
      {None, kNumbered, "HelpSheet03/throwing_guy", "You can start a power throw before the ball is caught!"}}},
    {"single baserunner",
     {{LeftStick, kNumbered, "HelpSheet01/baserunning_single_select_runner", "select runner: {ThumbStickL} <MOUSE>"},
      {Buttons, kNumbered, "HelpSheet01/baserunning_single_send_to_base",
       "Send runner: {ButtonA}{ButtonX}{ButtonY}{ButtonB} corresponding to base <WASD>"},
      {RightStick, kUnnumbered, "HelpSheet01/baserunning_single_send_to_base",
       "send runner (alternate): {ThumbStickR} <drag and release MOUSE_LB>"},
      {RightStick, kNumbered, "HelpSheet01/baserunning_single_stop", "Freeze runner: Press {ThumbStickR} <CTRL>"},
      {None, kNumbered, "HelpSheet01/baserunning_single_leadrunner",
       "Your lead runner is automatically selected when a batter hits the ball."}}},
    {"all baserunners",
     {{LeftTriggers, kNumbered, "HelpSheet01/baserunning_all_advance_all",
       "Advance all: Hold {ShoulderLeft} or {TriggerLeft} <Q>"},
      {RightTriggers, kNumbered, "HelpSheet01/baserunning_all_return_all",
       "Return all: Hold {ShoulderRight} or {TriggerRight} <E>"},
      {None, kNumbered, "HelpSheet02/baserunning_all_stop_all",
       "Freeze all: Hold {ShoulderLeft} and {ShoulderRight} <Q and E>"}}},
    {"basestealing",
     {{LeftTriggers, kNumbered, "HelpSheet01/stealing", "Steal all: {ShoulderLeft} or {TriggerLeft} <Q>"},
      {RightShoulder, kNumbered, "HelpSheet01/stealing", "Cancel all steals: {ShoulderRight} <E>"},
      {DPad, kNumbered, "HelpSheet01/stealing", "Steal specific base: Push corresponding d-pad button <WAS>"},
      {None, kNumbered, "HelpSheet03/stealing_speed_icons", "Check your baserunners' speed..."},
      {None, kNumbered, "HelpSheet03/stealing_speed_icons",
       "and opposing catcher's arm strength in making basestealing decisions."}}},
    {"jumping and diving",
     {{RightTriggers, kNumbered, "HelpSheet02/fielding_dive", "Dive or slide: {TriggerRight} <SHIFT>"},
      {RightStick, kUnnumbered, "HelpSheet02/fielding_slide",
       "dive or slide (alternate): push {ThumbStickR} down. <MWHEEL down>"},
      {RightShoulder, kNumbered, "HelpSheet02/fielding_jump", "Jump: {ShoulderRight} <SPACE>"},
      {RightStick, kUnnumbered, "HelpSheet02/fielding_jump", "jump (alternate): push {ThumbStickR} up. <MWHEEL up>"},
      {None, kNumbered, "HelpSheet02/fielding_walljump", "Jump while running at the wall to climb the wall."}}},
    {"relays/cutoffs",
     {{LeftTriggers, kNumbered, "HelpSheet03/cutoff_diagram",
       "Throw to relay person: {ShoulderLeft} or {TriggerLeft} <MOUSE_RB>"},
      {None, kNumbered, "HelpSheet03/cutoff_waving",
       "infielders will set up to relay or cut off throws from the outfield."},
      {Buttons, kNumbered, "HelpSheet03/cutoff_waving",
       "Cut and throw: {ButtonA}{ButtonX}{ButtonY}{ButtonB} corresponding to base"},
      {None, kNumbered, "HelpSheet03/cutoff_waving", "(gesture MOUSE to select a base, then MOUSE_LB to cut and throw)"},
      {LeftTriggers, kNumbered, "HelpSheet03/cutoff_waving",
       "Cut and hold ball: {ShoulderLeft} or {TriggerLeft} <MOUSE_RB>"}}},
    {"changing season ego",
     {{None, kNumbered, "HelpSheet03/ego_dominating", "It looks like you are dominating the CPU team!"},
      {None, kNumbered, "HelpSheet03/ego_dominating",
       "Perhaps the game is too easy and it's time to change the difficulty?"},
      {None, kNumbered, "HelpSheet03/ego_adjust_button", "You can change your ego during a season."},
      {None, kNumbered, "HelpSheet03/ego_widget", "Go to the 'season' menu and use the 'adjust ego' button."},
      {None, kNumbered, "HelpSheet03/ego_i_am_god", "the ego setting controls how hard the game is for you!"}}},
    {"Substitutions",
     {{None, kNumbered, "HelpSheet03/sub_tired_pitcher", "Uh-oh! It looks like your pitcher is very tired."},
      {None, kNumbered, "HelpSheet03/sub_tired_pitcher", "Pitchers get more tired with every pitch they throw."},
      {None, kNumbered, "HelpSheet03/sub_tired_pitcher_stats",
       "Keep an eye on your pitcher's skills. They deteriorate as the pitcher gets tired."},
      {ButtonTriangle, kNumbered, "HelpSheet03/sub_tired_pitcher_stats_copy",
       "Push the {ButtonY} <CTRL> to perform a substitution, or..."},
      {None, kNumbered, "HelpSheet03/sub_tired_pitcher_stats_copy",
       "Push the {ButtonStart} <ESC> to pause the game and choose the substitution option."}}},
    {"Throwing good pitches",
     {{None, kNumbered, "HelpSheet03/bad_pitching_avoid_center",
       "Watch out! It looks like you are throwing a lot of pitches down the middle."},
      {None, kNumbered, "HelpSheet03/bad_pitching_pitch_corners",
       "Try to throw pitches to the edges and corners of the strikezone."},
      {None, kNumbered, "HelpSheet03/bad_pitching_throw_balls",
       "Keep batters on their toes! Make sure you throw balls as well."},
      {RightStick, kNumbered, "HelpSheet02/pitch_selection_1p",
       "Experiment with different pitch types: {ThumbStickR} <MWHEEL>"},
      {None, kNumbered, "HelpSheet02/pitch_selection_1p", "Throwing only fastballs could result in disaster!"}}},
};

// Each story's pages as indices into kPages.
const std::initializer_list<uint32_t> kStoryPages[kStoryCount] = {
    {0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12},
    {0, 1, 2}, {3, 4, 5, 10}, {6, 7, 11, 12}, {8, 9}, {13}, {14}, {15},
};

struct GlyphSize {
    const char* mName;
    const char* mSize;
};
// Names are matched exactly against the text between the braces. ShoulderLeft gets a width of 40
// here, while TriggerLeft is not listed and takes the square default. The heights all stay at 28,
// which the spacer in expandLineMarkup relies on to keep lines even.
constexpr GlyphSize kWideGlyphs[] = {
    {"ShoulderLeft", "w:40 h:28"}, {"ShoulderRight", "w:40 h:28"}, {"ButtonStart", "w:63 h:28"}};

const char* glyphSize(const std::string& name)
{
    for (const GlyphSize& glyph : kWideGlyphs) {
        // Compares contents, not addresses, because the left side is a std::string.
        if (name == glyph.mName)
            return glyph.mSize;
    }
    // An unknown or misspelt name also ends here, so a typing error in the tables is not reported
    // at this point.
    return "w:28 h:28";
}

// Splits the table's short form at its first slash: "HelpSheet02/pitch_selection_1p" becomes
// "set:HelpSheet02 image:pitch_selection_1p".
std::string picture(const char* source)
{
    // A row without a picture, such as the last line of the bunting page, yields an empty string.
    if (!source)
        return {};
    // Each non-null source must contain a slash, since the next line uses the result unchecked
    // both as the end of the set name and as the start of the image name.
    const char* slash = std::strchr(source, '/');
    return "set:" + std::string(source, slash) + " image:" + (slash + 1);
}

// Expands one table row into a page that owns its strings. Every line gets the same delay,
// kRevealDelay_s, as the tables have no column for it.
HelpPage makePage(const PageRow& row)
{
    HelpPage page{row.mTitle, {}};
    for (const LineRow& line : row.mLines)
        page.mLines.push_back({expandLineMarkup(line.mWording), line.mLabel, line.mNumbered, kRevealDelay_s,
                               picture(line.mPicture)});
    return page;
}

// Works in two passes so that a page shared by several stories is expanded only once. Page 0, for
// example, is copied into story 0 and again into story 13, the pitching summary made of pages 0, 1
// and 2.
std::vector<HelpStory> buildStories()
{
    std::vector<HelpPage> pages;
    for (const PageRow& row : kPages)
        pages.push_back(makePage(row));
    std::vector<HelpStory> stories(kStoryCount);
    for (uint32_t story = 0; story < kStoryCount; ++story) {
        // Page numbers are positions in kPages and are not checked, so they must stay below its 16
        // rows. Inserting a page anywhere but at the end shifts the later ones and means
        // renumbering kStoryPages; story 17, for instance, is page 13.
        for (const uint32_t page : kStoryPages[story])
            stories[story].mPages.push_back(pages[page]);
    }
    return stories;
}

// Replaces from left to right and resumes after the inserted text, so a replacement that contains
// the search text cannot loop. The search text must not be empty, as that would match at every
// position without end.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

const std::vector<HelpStory>& helpStories()
{
    // A function-local static is initialised once even when threads race for the first call, and
    // the returned reference stays valid until the program shuts down.
    static const std::vector<HelpStory> stories = buildStories();
    return stories;
}

// Copies the wording character by character and rewrites each bracketed part. The wording must not
// be null; an empty one gives just the spacer.
std::string expandLineMarkup(const char* wording)
{
    std::string text;
    bool glyph = false;
    // No step in the loop header: an ordinary character moves one place on, a bracketed part jumps
    // past its closing bracket.
    for (const char* at = wording; *at;) {
        const char open = *at;
        const char close = open == '{' ? '}' : open == '<' ? '>' : '\0';
        // Finds the nearest closing bracket of the same kind, so parts do not nest. An opening
        // bracket that is never closed leaves end null and is copied as plain text.
        const char* end = close ? std::strchr(at + 1, close) : nullptr;
        if (!end) {
            text += *at++;
            continue;
        }
        const std::string inner(at + 1, end);
        if (open == '{') {
            // Set for pad glyphs only. Key names in angle brackets are ordinary text and do not
            // give the line its height.
            glyph = true;
            // Switches to white for the image, then writes the placeholder so that the words after
            // it return to the line's colour, whichever that is when shown. "{ShoulderRight}" asks
            // for the 40 by 28 size, "{ButtonA}" for 28 by 28.
            text += "[colour='FFFFFFFF'][image-size='" + std::string(glyphSize(inner)) +
                    "'][image='Xbox360ControllerWidgets/" + inner + "'][colour='" + kRestoreColourTag + "']";
        } else {
            // The backslash makes the first square bracket literal instead of the start of a tag,
            // so "<MWHEEL>" appears as the word in grey between square brackets. The brackets
            // themselves keep the line's colour, the last one through the placeholder.
            text += "\\[[colour='FF888888']" + inner + "[colour='" + kRestoreColourTag + "']]";
        }
        at = end + 1;
    }
    // The spacer is 1 wide and 28 high, the height of the glyphs, so a line of words alone is as
    // tall as its neighbours.
    if (!glyph)
        text += "[image-size='w:1 h:28'][image='Xbox360ControllerWidgets/Spacer']";
    return text;
}

// Works on a copy, leaving the shared story table with its placeholders. The caller does the
// counting: numberedCount is printed as given.
std::string shownLineText(const HelpLine& line, uint32_t numberedCount)
{
    std::string text = "[colour='" + std::string(kHighlightColour) + "']";
    // With a count of 2, a numbered line that has a control starts with "2. ". "Foul bunts are
    // always strikes!" is marked numbered but has no control, so it gets three blanks, as many
    // characters as a one-digit number with its dot and space.
    if (line.mNumbered && line.pointsAtControl())
        text += std::to_string(numberedCount) + ". ";
    else
        text += "   ";
    text += line.mText;
    // Comes after the line's text is appended, because the placeholders are inside that text.
    replaceAll(text, kRestoreColourTag, kHighlightColour);
    return text;
}

// Expects the result of shownLineText, not a HelpLine's stored text, which still holds
// placeholders instead of the highlight.
std::string dimmedLineText(const std::string& shown)
{
    std::string text = shown;
    // Changes the colour at the start and after each glyph or key name alike. The grey of the key
    // names is a different value and stays.
    replaceAll(text, kHighlightColour, kShownColour);
    return text;
}

} // namespace Vornak::dov::help
