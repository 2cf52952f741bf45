#pragma once
// The human players' controls drawn into the match scene, in the plane of the strike zone: four
// corners framing the zone, the batter's swing target glowing with his swing power, the predicted
// pitch location shortly before the ball arrives, the pitcher's aiming reticle with four arrows
// that close in as his aim settles, two bend markers between the pitch location and the reticle
// point, and a ball at the pitch location spinning as the chosen pitch will. Each element is a copy
// of a mesh of the controls scene on a node of a small tree whose root stands on the strike-zone
// transform; the elements are shown and hidden in seven groups (the seventh holds none). It also
// posts ShowBattingPower every frame while a human batter charges a swing.
//
// What it reads of the match every frame: the users holding the pitching and batting roles, the
// pitcher's hand flag (his pitches mirror for a left-hander), the play clock, and of the controls:
// the swing target, the batter's phase, the swing kind (a contact swing shows no power) and the
// swing quality as its power; the pitch phase, the pitch target as the pitch location, the pitch
// direction as the stick, and of the aim game the target (the reticle point), the cursor (the
// arrows' centre), the progress (the aim's focus) and the accuracy (the reticle's glow).
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"
#include "events/GameEvents.h"
#include "game/SceneLinkSet.h"
#include "game/SimulationLogic.h"

namespace Plinth {
class PCluster;
class PWorld;
} // namespace Plinth
namespace Plinth::PScene {
class PNode;
}
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
} // namespace Plinth::PRendering

namespace Vornak::dov {

class GameStateRoot;

class BattingPitchingControls : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BattingPitchingControls);

    // The groups in their order; the seventh has no element.
    enum class Group : uint32_t { Frame, SwingTarget, PitchTarget, Reticle, PitchBend, Ball, Additional };
    static constexpr uint32_t kGroupCount = 7;
    // The elements in the order they join their groups.
    enum class Element : uint32_t {
        FrameCorner0,
        FrameCorner1,
        FrameCorner2,
        FrameCorner3,
        SwingTarget,
        PitchTarget,
        ReticleCentre,
        ReticleArrow0,
        ReticleArrow1,
        ReticleArrow2,
        ReticleArrow3,
        PitchBend0,
        PitchBend1,
        Ball,
    };
    static constexpr uint32_t kElementCount = 14;
    // Nothing in this game lets the seventh group show.
    static constexpr bool kAdditionalSetAllowed = false;
    // The swing power at or below which the target does not glow and no power is shown.
    static constexpr float kPowerThreshold = 0.011f;

    BattingPitchingControls();
    // The scene leaves its world with everything in it.
    ~BattingPitchingControls() override;

    // The scene: the tree in a cluster of the display's own that joins the host's world, each
    // element's copy of its mesh placed by its node's world matrix, every group hidden. A missing
    // mesh leaves its element empty (reported as missing media is).
    void loadResources() override;
    // The match's events at the display's component, and the per-frame update.
    void initialise() override;
    void release() override;
    // Every group hidden.
    void deactivate() override;

    // The per-frame update, with the step the ball spins by.
    void update(float timeStep_s);

    bool isGroupShown(Group group) const { return !mGroups[uint32_t(group)].isSuspended(); }
    // Null before the scene is built.
    const Plinth::PScene::PNode* getRootNode() const { return mRootNode; }
    const Plinth::PScene::PNode* getTargetsNode() const { return mTargetsNode; }
    const Plinth::PScene::PNode* getElementNode(Element element) const { return mNodes[uint32_t(element)]; }
    // Null when the element's mesh was missing.
    const Plinth::PRendering::PMeshInstance* getElementModel(Element element) const
    {
        return mModels[uint32_t(element)];
    }
    // The "powerAmount" of the swing target and of the reticle's centre.
    float getSwingGlow() const { return mSwingGlow; }
    float getReticleGlow() const { return mReticleGlow; }
    // Radians, in [0, 2π).
    float getSpinAngle() const { return mSpinAngle; }

private:
    void onPlayStarting(PlayStarting event);
    void onBatterSteppedIn(BatterSteppedIn event);
    void onBatterSteppedOut(BatterSteppedOut event);
    void onPitchStarted(PitchStarted event);
    void onPitchPredictionAvailable(PitchPredictionAvailable event);
    void onPlayEnding(PlayEnding event);
    void onCinematicStarting(CinematicStarting event);
    void onFrame(float elapsed_s);
    void onPitchTargetDue(float elapsed_s);
    void onPitchPassed(float elapsed_s);

    void buildScene();
    void releaseScene();
    void showGroup(Group group, bool shown) { mGroups[uint32_t(group)].setEnabled(shown); }
    void hideAll();
    // The ball's group (and the seventh) by whether a human pitches, each shown only with the GUI.
    void applyFieldingSets(bool humanPitching);
    void placeElement(Element element, const Vectormath::Scalar::Aos::Matrix4& local);
    void updateSwingTarget(const GameStateRoot& root);
    // `aimGame`: a human pitches against the computer.
    void updatePitchBend(const GameStateRoot& root, bool aimGame);
    void updateReticle(const GameStateRoot& root, bool aimGame);
    void updateBall(const GameStateRoot& root, float timeStep_s);

    std::unique_ptr<Plinth::PCluster> mCluster;
    Plinth::PWorld* mWorld = nullptr;
    Plinth::PScene::PNode* mRootNode = nullptr;
    Plinth::PScene::PNode* mTargetsNode = nullptr;
    std::array<Plinth::PScene::PNode*, kElementCount> mNodes{};
    std::array<Plinth::PWorldMatrix, kElementCount> mMatrices;
    std::array<Plinth::PRendering::PMeshInstance*, kElementCount> mModels{};
    std::array<Game::SceneLinkSet, kGroupCount> mGroups;
    Plinth::PRendering::PMaterial* mSwingMaterial = nullptr;
    Plinth::PRendering::PMaterial* mReticleMaterial = nullptr;
    float mSwingGlow = 0.0f;
    float mReticleGlow = 0.0f;
    float mSpinAngle = 0.0f;
};

} // namespace Vornak::dov
