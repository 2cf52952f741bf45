#pragma once
// The baserunning diamond's view of a running match and its sounds through the world's audio, and
// the member the HUD overlay holds: the diamond with its scene, that view and those sounds.
#include "engine/audio/PAudioEvent.h"
#include "game/hud/diamond/DiamondScene.h"
#include "game/hud/diamond/HudBaserunning.h"

namespace Vornak::Audio {
class AudioSystem;
}

namespace Vornak::dov {

class GameStateRoot;

// The runner lines, the catcher and the selecting users' colours of the match's state, while that
// match is the live one: once it is released (the HUD may outlive it by a few frames) the view
// answers as a match without runners, catcher or users.
class RootMatchView : public HudBaserunning::MatchView {
public:
    explicit RootMatchView(const GameStateRoot& root) : mRoot(root) {}

    const RunnerRecord* findRunner(const BaseballPlayerSim* runner) const override;
    bool hasBaserunners() const override;
    std::optional<HudBaserunning::SkillReading> catcherArm() const override;
    std::optional<HudBaserunning::SkillReading> runnerSpeedOnBase(int32_t base) const override;
    std::optional<Vectormath::Scalar::Aos::Vector4> selectingColour(bool offense) const override;

private:
    // The match's root while it is the live one, else null.
    const GameStateRoot* live() const;

    const GameStateRoot& mRoot;
};

// One-shots through the audio system's shortcut; the two command sounds held as events of their own.
class DiamondAudio : public HudBaserunning::Sounds {
public:
    // Null: silent.
    explicit DiamondAudio(Audio::AudioSystem* audio);
    ~DiamondAudio() override;
    DiamondAudio(const DiamondAudio&) = delete;
    DiamondAudio& operator=(const DiamondAudio&) = delete;

    void play(int32_t eventIndex) override;
    void start(int32_t eventIndex) override;
    void stop(int32_t eventIndex) override;

private:
    Plinth::PAudio::PAudioEvent* held(int32_t eventIndex);

    Audio::AudioSystem* mAudio;
    Plinth::PAudio::PAudioEvent mAdvance;
    Plinth::PAudio::PAudioEvent mReturn;
};

// The HUD overlay's diamond in a match. The overlay calls build from its initialise (the diamond's
// result: PE_NOT_FOUND leaves the HUD without a diamond), forwards RunnerStealing, SubstitutionMade,
// its PlayStarted (newPlay) and its pause to the diamond, and calls update once a frame.
class MatchDiamond {
public:
    MatchDiamond(Game::EventRouter& router, Gui::Layout& layout, Gui::GuiContext& context, Game::GuiComponent* gui,
                 const GameStateRoot& root, Audio::AudioSystem* audio);

    // The scene's shapes are reported when missing, and the diamond is built without them.
    Plinth::PResult build();
    HudBaserunning& diamond() { return mDiamond; }

private:
    DiamondScene mScene;
    RootMatchView mMatch;
    DiamondAudio mAudio;
    HudBaserunning mDiamond;
};

} // namespace Vornak::dov
