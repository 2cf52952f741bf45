// A HUD frame during an at-bat: the overlay takes the count's rulings (a ball or a strike each
// frame, a new at-bat every sixth) through the match's events and steps its stories and timers;
// against a plain loop that writes the same count lights and strike text into the same windows.
// Both over CEGUI's null renderer in one run, each frame's GUI drawn on both sides.
#include <cstdio>
#include <string>

#include <CEGUI/System.h>

#include "engine/testsupport/PBenchmark.h"
#include "game/gui/Window.h"
#include "game/hud/testsupport/HudTestWorld.h"

using namespace Vornak::dov;
namespace PBench = Plinth::PBench;

namespace {

constexpr uint32_t kRepetitions = 20;
constexpr uint32_t kFrames = 240;
constexpr uint32_t kFramesPerAtBat = 6;
constexpr const char* kCount = "InGameHUD/MainContainer/CountContainer/";
constexpr const char* kLit = "Fences/Baseball_Small";
constexpr const char* kUnlit = "Fences/Circle_Empty_Small";

// The frame's ruling within its at-bat: 1 to 3 balls on odd frames, 1 and 2 strikes on even ones.
struct Ruling {
    bool ball;
    int32_t count;
};
Ruling rulingOf(uint32_t frame)
{
    const uint32_t inAtBat = frame % kFramesPerAtBat;
    return {inAtBat % 2 == 1, int32_t(inAtBat / 2) + (inAtBat % 2 == 1 ? 1 : 0)};
}

void hudFrames(Testing::HudTestWorld& world)
{
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        const Ruling ruling = rulingOf(frame);
        if (ruling.count == 0)
            world.post(AtBatStarting(PlayerKey{}));
        else if (ruling.ball)
            world.post(BallRuled(ruling.count));
        else
            world.post(StrikeRuled(ruling.count, 0));
        world.frame();
        CEGUI::System::getSingleton().renderAllGUIContexts();
    }
}

// The lights of a kind and the strike text written straight into the windows.
struct PlainCount {
    Vornak::Gui::Window* balls[3];
    Vornak::Gui::Window* strikes[2];
    Vornak::Gui::Window* text;

    void write(Vornak::Gui::Window* const* lights, int32_t count, int32_t lit)
    {
        for (int32_t light = 0; light < count; ++light)
            lights[light]->setProperty("Image", light < lit ? kLit : kUnlit);
    }
};

void plainFrames(PlainCount& count)
{
    char text[16];
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        const Ruling ruling = rulingOf(frame);
        if (ruling.count == 0) {
            count.write(count.balls, 3, 0);
            count.write(count.strikes, 2, 0);
        } else {
            count.write(ruling.ball ? count.balls : count.strikes, ruling.ball ? 3 : 2, ruling.count);
            std::snprintf(text, sizeof text, ruling.ball ? "ball %d" : "strike %d", ruling.count);
            count.text->setText(text);
        }
        CEGUI::System::getSingleton().renderAllGUIContexts();
    }
}

int measure()
{
    Testing::HudTestWorld world;
    if (!world.root) {
        fprintf(stderr, "The HUD's world could not be made\n");
        return 1;
    }
    world.post(GameStarting());
    PlainCount count{};
    for (int32_t light = 0; light < 3; ++light)
        count.balls[light] = world.window((std::string(kCount) + "Ball" + std::to_string(light + 1)).c_str());
    for (int32_t light = 0; light < 2; ++light)
        count.strikes[light] = world.window((std::string(kCount) + "Strike" + std::to_string(light + 1)).c_str());
    count.text = world.window("InGameHUD/StrikeInfo/Text");
    for (Vornak::Gui::Window* window : {count.balls[0], count.balls[1], count.balls[2], count.strikes[0],
                                        count.strikes[1], count.text}) {
        if (!window) {
            fprintf(stderr, "The HUD's count windows are missing\n");
            return 1;
        }
    }
    PBench::printTitle("HUD frame: the count's rulings through the match's events, stories and timers stepped");
    PBench::printFiveRuns("HUD overlay frames", "the same window writes", PBench::PRatio::MultipleOfTime, [&] {
        const double hud = PBench::bestOf(kRepetitions, [&] { hudFrames(world); });
        const double plain = PBench::bestOf(kRepetitions, [&] { plainFrames(count); });
        return PBench::PTimedPair{hud, plain};
    });
    // The last frame's at-bat ends on two strikes: the HUD lit both.
    const std::string last = world.property((std::string(kCount) + "Strike2").c_str(), "Image");
    if (last != kLit) {
        fprintf(stderr, "The HUD's second strike light shows \"%s\"\n", last.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main() { return Vornak::Gui::Testing::runOverNullGui(measure); }
