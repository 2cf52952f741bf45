/*
 * Turns a list of event texts into a timed show. start() resets the clocks and draws the whole
 * message schedule; advance() then adds each frame's time and moves the meter, the texts and the
 * messages independently of one another. The schedule and the meter draw from the same random
 * state, so the number of frames played also changes what later users of that state draw.
 */
#include "game/screens/season/progress/SimulationTextPlayer.h"

#include <algorithm>
#include <cstdio>

#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/season/records/ScheduleGenerator.h"

namespace Vornak::dov {

namespace {

// The array's size comes from the header's count: one entry too many does not compile, but one too
// few leaves a null pointer at the end.
constexpr const char* kStatusMessages[kSimulationStatusMessageCount] = {
    "evaluating stamina curves...",
    "updating chew frequency...",
    "simulating crowd response...",
    "crunching pitch speeds...",
    "optimizing base runner paths...",
    "calculating homerun distance...",
    "waiting for shoe-size update...",
    "stabilizing head physics...",
    "applying bat girth coefficient...",
    "calculating grass softness...",
    "determining concrete bounce factor...",
    "applying forces...",
    "computing statistics...",
    "verifying score...",
    "simulating...",
    "updating mustache contribution tables...",
    "simulating ball path...",
    "computing flight dynamics...",
    "applying drag...",
    "updating coach anger...",
    "adjusting for bad call...",
    "waiting for beanball resolution...",
    "computing run speed...",
    "updating foul pole physics...",
    "recovering from ball-hit-bird...",
    "fixing broken jumbotron...",
    "waiting for crowd to settle...",
    "investigating questionable strike call...",
    "waiting for ballboy...",
    "waiting for broken bat to be cleared...",
    "computing wood density...",
    "adjusting lefty influence...",
    "updating pitcher fatigue...",
    "applying mojo...",
    "recomputing mojo factor...",
    "judging close call...",
    "simulating player tiredness...",
    "optimizing pitch arm angle...",
    "computing fastball velocity...",
    "tallying steal attempts...",
    "measuring homerun distance...",
    "evaluating substitutions...",
    "refreshing players morale...",
    "applying stress factors...",
    "computing stress...",
    "administering first aid...",
    "waiting for deer to clear field...",
    "simulating dirt softness...",
    "calculating ball bounciness...",
    "updating accuracy factor...",
    "accounting for baseball humidor...",
    "igniting hot foot...",
    "incrementing egotism...",
    "evaluating video replay...",
    "measuring studliness...",
    "waiting for rain delay...",
    "applying eccentric lefty coefficient..",
    "waiting on moonshot landing...",
    "waiting on indulgent homerun trot...",
    "admiring prodigious blast...",
    "reconciling poor sportsmanship...",
    "waiting on food poisoning delay...",
    "waiting for dumb truck commercial...",
    "cleaning spilled sports drink...",
    "reallocating sunflower seeds...",
    "updating pine tar friction...",
    "tightening loose jock strap...",
    "reconciling shattered ego...",
    "processing grunting audio...",
    "updating umpire contempt...",
    "enumerating chest-bumps...",
    "warming-up reliever...",
    "applying beard intimidation...",
    "removing washed-up pitcher...",
    "computing veteran wisdom...",
    "skipping unnecessary mound meeting...",
    "counseling hot-shot rookie...",
    "consoling demoralized pitcher...",
    "removing insolent fan...",
    "hiding emotions...",
    "evaluating crowd hunger...",
    "applying homerun awe factor...",
};

// The meter follows the game closely near its ends and only now and then in between.
constexpr float kMeterSteadyBelow = 0.05f;
constexpr float kMeterSteadyAbove = 0.95f;
// The chance counts per advance() call, not per second: at 60 frames a second it gives about six
// steps a second.
constexpr float kMeterStepChance = 0.1f;
constexpr float kMessageFirstStep_s = 0.5f;

void setNumber(Gui::Window* window, int32_t value)
{
    if (!window)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    window->setText(text);
}

} // namespace

const char* simulationStatusMessage(uint32_t index)
{
    return kStatusMessages[index < kSimulationStatusMessageCount ? index : 0];
}

std::string inningText(const SimulationEventText& text)
{
    const int32_t lastTwo = text.mInning % 100;
    const int32_t last = text.mInning % 10;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" although they end in 1, 2 and 3. So 21 gives "21st", while 112 has
    // the last two digits 12 and gives "112th".
    if (lastTwo < 11 || lastTwo > 13)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    char out[48];
    std::snprintf(out, sizeof out, "%s of %d%s", text.mTopHalf ? "top" : "bottom", int(text.mInning), suffix);
    return out;
}

void SimulationTextPlayer::start(const std::vector<SimulationEventText>& texts)
{
    mTexts = &texts;
    // Thirty texts give about 10 s, room for roughly 11 to 20 messages at the spacing drawn below.
    mDuration_s = float(mTexts->size()) * kTextInterval_s;
    mShown = 0;
    mElapsed_s = 0.0f;
    mSinceLastText_s = 0.0f;

    // Messages are drawn without replacement, so a game never repeats one.
    StadiumBag messages(kSimulationStatusMessageCount);
    mSchedule.clear();
    // This entry is added whatever the duration, so the schedule is never empty and front() below
    // is valid even for a game without texts.
    mSchedule.push_back({0.0f, messages.next(*mRandom)});
    // The body draws a message before the loop header draws the step to the next one; swapping the
    // two would change the schedule a given random state produces.
    for (float t = kMessageFirstStep_s; t < mDuration_s; t += 0.5f * randomFloat01(*mRandom) + 0.5f)
        mSchedule.push_back({t, messages.next(*mRandom)});

    setMeter(0.0f);
    setNumber(mWindows.mHomeScore, 0);
    setNumber(mWindows.mAwayScore, 0);
    if (mWindows.mInningLabel) {
        SimulationEventText first;
        first.mInning = 1;
        first.mTopHalf = true;
        mWindows.mInningLabel->setText(inningText(first).c_str());
    }
    mShownEntry = 0;
    showMessage(mSchedule.front().mMessage);
}

bool SimulationTextPlayer::advance(float dt)
{
    mElapsed_s += dt;
    // No texts means a duration of zero; the meter then counts as full instead of dividing by
    // zero.
    const float progress = mDuration_s > 0.0f ? std::clamp(mElapsed_s / mDuration_s, 0.0f, 1.0f) : 1.0f;
    // The draw comes last so that frames near either end take nothing from the random state. In a
    // 10 s game those are the first and last half second.
    if (progress < kMeterSteadyBelow || progress > kMeterSteadyAbove || randomFloat01(*mRandom) < kMeterStepChance)
        setMeter(progress);

    mSinceLastText_s += dt;
    if (mTexts && mSinceLastText_s >= kTextInterval_s && mShown < mTexts->size()) {
        // The clock restarts from zero and drops any overshoot, and a frame shows at most one
        // text. With frames of 0.1 s a text comes on every fourth frame, 0.4 s apart.
        mSinceLastText_s = 0.0f;
        showNextText();
    }

    uint32_t entry = mShownEntry;
    // A long frame may pass several entries; only the latest one due is shown. Comparing entry + 1
    // with the size avoids subtracting from an unsigned size of zero.
    while (entry + 1 < mSchedule.size() && mSchedule[entry + 1].mStart_s <= mElapsed_s)
        ++entry;
    if (entry != mShownEntry) {
        mShownEntry = entry;
        showMessage(mSchedule[entry].mMessage);
    }
    // Already true in the call that shows the last text, and in the first call for an empty game.
    return !mTexts || mShown >= mTexts->size();
}

// Keeps the fill even without a meter window, so getMeterFill() still follows the game. The sound
// plays on each call, whether or not the fill changed.
void SimulationTextPlayer::setMeter(float fill)
{
    mMeterFill = fill;
    if (mWindows.mProgressMeter)
        mWindows.mProgressMeter->setWidth(CEGUI::UDim(fill, 0.0f));
    playInterfaceSound(kMeterSound);
}

void SimulationTextPlayer::showMessage(uint32_t message)
{
    if (mWindows.mStatusLabel)
        mWindows.mStatusLabel->setText(simulationStatusMessage(message));
}

// Needs mShown below the number of texts, which advance() checks before calling.
void SimulationTextPlayer::showNextText()
{
    const SimulationEventText& text = (*mTexts)[mShown++];
    Side& side = mWindows.mSides[text.mBattingTeam == kHomeSide ? kHomeSide : kAwaySide];
    Gui::Window* window = side.mTextWindows[side.mNextWindow];
    // The turn moves on even when this slot has no window. With four slots a label is reused only
    // by the side's fourth text after it, at least 1.33 s later, which gives its text time to
    // rise. start() does not reset the turn.
    side.mNextWindow = (side.mNextWindow + 1) % side.mTextWindows.size();
    if (window) {
        setPlainText(window, text.mText);
        window->show();
        playAnimationAtSpeed(window, kRiseAnimation, kRiseSpeed);
    }
    if (mWindows.mInningLabel)
        mWindows.mInningLabel->setText(inningText(text).c_str());
    // The event carries running totals, so the scores are written as they are and not added up
    // here.
    setNumber(mWindows.mHomeScore, text.mHomeRuns);
    setNumber(mWindows.mAwayScore, text.mAwayRuns);
}

} // namespace Vornak::dov
