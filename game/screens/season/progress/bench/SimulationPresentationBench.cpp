// The frames of one presented game on the season hub: the text player floating 30 texts over their
// sides with the inning, both scores, the status messages and the progress meter, frame by frame
// at 60 frames a second, against the same window writes in a plain loop (a text every 20 frames
// into the side's next label with its rise, the meter and its tick every frame near the ends and
// every tenth frame between them, the status every 45 frames), both timed in the same run over CEGUI's null renderer.
#include <CEGUI/AnimationManager.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/season/progress/SimulationTextPlayer.h"

using namespace Vornak::dov;
namespace PBench = Plinth::PBench;

namespace {

constexpr uint32_t kTexts = 30;
constexpr uint32_t kRepetitions = 20;
constexpr float kFrame_s = 1.0f / 60.0f;
// 20 frames at 60 a second are a third of a second, the player's text interval.
constexpr uint32_t kFramesPerText = 20;
// 45 frames are 0.75 s, the middle of the 0.5 to 1 s between the player's messages.
constexpr uint32_t kFramesPerMessage = 45;
// The player moves its meter on about one frame in ten between the two ends.
constexpr uint32_t kFramesPerMeterStep = 10;

// Alternates the batting side with each text, so both sets of labels are used equally. The last
// text, i = 29, is in the top of the 10th at 14 home and 15 away runs.
std::vector<SimulationEventText> makeTexts()
{
    std::vector<SimulationEventText> texts;
    for (uint32_t i = 0; i < kTexts; ++i) {
        SimulationEventText text;
        text.mText = "Batter " + std::to_string(i) + " singles, a run scores";
        text.mBattingTeam = i % 2;
        text.mInning = int32_t(i / 3 + 1);
        text.mTopHalf = i % 2 == 1;
        text.mHomeRuns = int32_t(i / 2);
        text.mAwayRuns = int32_t((i + 1) / 2);
        texts.push_back(text);
    }
    return texts;
}

std::string labels()
{
    std::string windows;
    // playPlainly() and measure() look these names up again, so a renamed window must change there
    // too.
    for (const char* name : {"Home1", "Home2", "Home3", "Home4", "Away1", "Away2", "Away3", "Away4", "Inning",
                             "HomeScore", "AwayScore", "Status", "Meter"})
        windows += Testing::window("DefaultWindow", name, "{{0,0},{0,0},{0,200},{0,20}}");
    return windows;
}

struct Screen {
    // The layout's name is the prefix that find() puts before each window's name.
    Testing::MenuLayout layout{labels(), "Simulation"};
    Vornak::Gui::Window* find(const std::string& name)
    {
        return layout.layout().getWindow(("Simulation/" + name).c_str());
    }
};

uint32_t playThroughPlayer(SimulationTextPlayer& player, const std::vector<SimulationEventText>& texts)
{
    player.start(texts);
    // Starts at 1 because the advance() call that ends the loop is a frame too.
    uint32_t frames = 1;
    while (!player.advance(kFrame_s))
        ++frames;
    return frames;
}

// Takes the frame count of a real playback so that both loops cover the same length. The player
// needs at least 20 frames per text, so there are at least 600 frames and all 30 texts get shown
// here as well. Windows are used without a null check, so each name looked up must exist in the
// layout.
void playPlainly(Screen& screen, const std::vector<SimulationEventText>& texts, uint32_t frames)
{
    std::vector<Vornak::Gui::Window*> sides[2];
    for (uint32_t i = 1; i <= 4; ++i) {
        sides[kHomeSide].push_back(screen.find("Home" + std::to_string(i)));
        sides[kAwaySide].push_back(screen.find("Away" + std::to_string(i)));
    }
    Vornak::Gui::Window* inning = screen.find("Inning");
    Vornak::Gui::Window* home = screen.find("HomeScore");
    Vornak::Gui::Window* away = screen.find("AwayScore");
    Vornak::Gui::Window* status = screen.find("Status");
    Vornak::Gui::Window* meter = screen.find("Meter");
    uint32_t next[2] = {0, 0};
    uint32_t shown = 0;
    char number[16];
    for (uint32_t frame = 1; frame <= frames; ++frame) {
        // Counting from 1 makes the progress exactly 1 on the last frame.
        const float progress = float(frame) / float(frames);
        if (progress < 0.05f || progress > 0.95f || frame % kFramesPerMeterStep == 0) {
            meter->setWidth(CEGUI::UDim(progress, 0.0f));
            playInterfaceSound(SimulationTextPlayer::kMeterSound);
        }
        // The first change, at frame 45, shows message 1; 600 frames reach message 13, well inside
        // the table.
        if (frame % kFramesPerMessage == 0)
            status->setText(simulationStatusMessage(frame / kFramesPerMessage));
        // Skips the rest of the frame, so work meant for each frame has to stand above this line.
        if (frame % kFramesPerText != 0 || shown >= texts.size())
            continue;
        const SimulationEventText& text = texts[shown++];
        // The side is used directly as an index, so mBattingTeam must be 0 or 1, as makeTexts()
        // sets it.
        Vornak::Gui::Window* label = sides[text.mBattingTeam][next[text.mBattingTeam]];
        next[text.mBattingTeam] = (next[text.mBattingTeam] + 1) % 4;
        setPlainText(label, text.mText);
        label->show();
        playAnimationAtSpeed(label, SimulationTextPlayer::kRiseAnimation, SimulationTextPlayer::kRiseSpeed);
        inning->setText(inningText(text).c_str());
        std::snprintf(number, sizeof number, "%d", int(text.mHomeRuns));
        home->setText(number);
        std::snprintf(number, sizeof number, "%d", int(text.mAwayRuns));
        away->setText(number);
    }
}

int measure()
{
    Testing::MenuTestHost host;
    CEGUI::AnimationManager& animations = CEGUI::AnimationManager::getSingleton();
    // Adds a bare one-second animation under the rise's name when none is loaded, so that both
    // loops have one to play.
    if (!animations.isAnimationPresent(SimulationTextPlayer::kRiseAnimation))
        animations.createAnimation(SimulationTextPlayer::kRiseAnimation)->setDuration(1.0f);
    Screen screen;
    const std::vector<SimulationEventText> texts = makeTexts();
    // The fixed seed gives each run of the program the same starting state. The state is not reset
    // between repetitions, so successive playbacks draw different schedules.
    Vornak::RandomState random{7};
    SimulationTextPlayer player(random);
    // A reference to the player's own windows: the assignments below take effect without calling
    // setWindows().
    SimulationTextPlayer::Windows& windows = player.getWindows();
    for (uint32_t i = 0; i < 4; ++i) {
        windows.mSides[kHomeSide].mTextWindows[i] = screen.find("Home" + std::to_string(i + 1));
        windows.mSides[kAwaySide].mTextWindows[i] = screen.find("Away" + std::to_string(i + 1));
    }
    windows.mInningLabel = screen.find("Inning");
    windows.mHomeScore = screen.find("HomeScore");
    windows.mAwayScore = screen.find("AwayScore");
    windows.mStatusLabel = screen.find("Status");
    windows.mProgressMeter = screen.find("Meter");

    // This untimed playback comes first because playPlainly() needs its frame count.
    const uint32_t frames = playThroughPlayer(player, texts);
    PBench::printTitle("A presented season game: 30 floating texts at 60 frames a second");
    PBench::printFiveRuns("text player", "plain window writes", PBench::PRatio::MultipleOfTime, [&] {
        // start() is inside the timed part, so drawing the message schedule counts towards the
        // player's time.
        const double played = PBench::bestOf(kRepetitions, [&] { playThroughPlayer(player, texts); });
        const double plain = PBench::bestOf(kRepetitions, [&] { playPlainly(screen, texts, frames); });
        // Called after both timings, so its cost falls in neither.
        host.takeSounds();
        return PBench::PTimedPair{played, plain};
    });
    // Every text was shown, the last one's score standing.
    const int status = player.getShownCount() == kTexts &&
                               std::string(windows.mHomeScore->getText()) == std::to_string(texts.back().mHomeRuns)
                           ? 0
                           : 1;
    // The last text leaves the home score at 29 / 2 = 14, so the check expects 30 texts shown and
    // the label "14".
    if (status != 0)
        fprintf(stderr, "The text player did not show the game\n");
    host.takeSounds();
    return status;
}

} // namespace

int main() { return Vornak::Gui::Testing::runOverNullGui(measure); }
