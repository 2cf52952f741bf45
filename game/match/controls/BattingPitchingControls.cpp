/*
 * Builds a small scene tree once, then moves its nodes every frame from the match state while
 * groups of elements are switched on and off. The frame, swing target, pitch target and ball are
 * shown by events, but the reticle and the bend markers choose their own visibility in each
 * update. Placing does not depend on showing: the corners and the ball are placed even while
 * hidden, so they are already in position when an event shows them. The tree must be built before
 * update has any effect.
 */
#include "game/match/controls/BattingPitchingControls.h"

#include <cmath>
#include <numbers>

#include "base/SimulationClock.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PNode.h"
#include "game/SimulationComponent.h"
#include "game/characters/ClusterObjects.h"
#include "game/characters/PropModel.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/computer/PitchSelection.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/HumanSides.h"
#include "game/world/World.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBattingPitchingControlsClass,
                        Plinth::PCompiledClassDescriptor<BattingPitchingControls, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "BattingPitchingControls"));

namespace {

using Group = BattingPitchingControls::Group;
using Element = BattingPitchingControls::Element;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

constexpr const char* kFrameCorner = "harvo/media/gui/scenes/export/Controls/Controls.DAE#StrikezoneFrame";
constexpr const char* kSwingTarget = "harvo/media/gui/scenes/export/Controls/Controls.DAE#SwingTarget";
constexpr const char* kPitchTarget = "harvo/media/gui/scenes/export/Controls/Controls.DAE#PitchTarget";
constexpr const char* kReticleCentre = "harvo/media/gui/scenes/export/Controls/Controls.DAE#PitchReticleCenter";
constexpr const char* kReticleArrow = "harvo/media/gui/scenes/export/Controls/Controls.DAE#PitchReticleArrow";
constexpr const char* kPitchBend = "harvo/media/gui/scenes/export/Controls/Controls.DAE#PitchBend";
constexpr const char* kPowerParameter = "powerAmount";

// Each element's mesh, its group, and whether it hangs on the targets node (else on the root).
struct ElementRow {
    const char* mAsset;
    Group mGroup;
    bool mOnTargets;
};
// Rows stand in the order of Element, because the enum's value indexes this table as well as
// mNodes, mMatrices and mModels. A new element needs its row at the matching place.
constexpr ElementRow kElementRows[BattingPitchingControls::kElementCount] = {
    {kFrameCorner, Group::Frame, false},         {kFrameCorner, Group::Frame, false},
    {kFrameCorner, Group::Frame, false},         {kFrameCorner, Group::Frame, false},
    {kSwingTarget, Group::SwingTarget, true},    {kPitchTarget, Group::PitchTarget, true},
    {kReticleCentre, Group::Reticle, true},      {kReticleArrow, Group::Reticle, true},
    {kReticleArrow, Group::Reticle, true},       {kReticleArrow, Group::Reticle, true},
    {kReticleArrow, Group::Reticle, true},       {kPitchBend, Group::PitchBend, true},
    {kPitchBend, Group::PitchBend, true},        {Ball::kModelName, Group::Ball, false},
};

// The element's place among the members of its group.
constexpr uint32_t entryInGroup(uint32_t element)
{
    // Counts the earlier rows of the same group: ReticleArrow1 is row 8, with the Reticle rows 6
    // and 7 before it, so its entry is 2.
    uint32_t entry = 0;
    for (uint32_t i = 0; i < element; ++i)
        entry += kElementRows[i].mGroup == kElementRows[element].mGroup ? 1 : 0;
    return entry;
}

constexpr uint32_t groupSize(Group group)
{
    // Reticle gives 5. Additional has no row and gives 0, so its link set is made empty.
    uint32_t size = 0;
    for (const ElementRow& row : kElementRows)
        size += row.mGroup == group ? 1 : 0;
    return size;
}

// The frame's corners stand this far beyond the zone's half extents (0.39 across, 0.2 up).
constexpr float kFrameMargin = 0.15f;
// Counter-clockwise from the +x, +y quadrant, so that corner k fits a turn of k quarter turns.
constexpr float kCornerSigns[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
constexpr float kFrameScale = 1.2f;
constexpr float kAimGameFrameScale = 1.6f;
// The swing target, reticle centre, arrows and bend markers have depths of their own, so where
// they overlap no two of these kinds lie in one plane.
constexpr float kSwingTargetDepth = -0.02f;
// The targets rise towards the catcher while the batter squares to bunt.
constexpr float kBuntLift = 0.45f;
// The pitch target shows this long before the ball crosses, and everything goes this long after.
constexpr float kPitchTargetLead_s = 0.26f;
constexpr float kPitchPassed_s = 0.1f;
constexpr float kReticleDepth = 0.02f;
constexpr float kArrowDepth = -0.04f;
constexpr float kBendDepth = -0.17f;
// Bend markers point straight up for a short bend or a stick within this of straight up.
constexpr float kShortBend = 0.02f;
constexpr float kUpwardStick = kPi / 8.0f;
constexpr float kSpinRate = 10.0f;
// In updateBall this bounds a squared length, so a spin shorter than 0.01 counts as none. In
// alignmentFromX it is a margin on a cosine.
constexpr float kNearZeroSquared = 0.0001f;

// A turn about a unit axis.
Matrix3 rotationAbout(float angle, const Vector3& a)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;
    const float x = a.getX(), y = a.getY(), z = a.getZ();
    // The three vectors are the matrix's columns. A quarter turn about z gives (0, 1, 0) as the
    // first, which takes +x to +y. An axis that is not of unit length would distort the mesh as
    // well as turn it.
    return Matrix3(Vector3(t * x * x + c, t * x * y + s * z, t * x * z - s * y),
                   Vector3(t * x * y - s * z, t * y * y + c, t * y * z + s * x),
                   Vector3(t * x * z + s * y, t * y * z - s * x, t * z * z + c));
}

Matrix3 rotationZ(float angle) { return rotationAbout(angle, Vector3(0.0f, 0.0f, 1.0f)); }

Matrix3 scaling(const Vector3& s)
{
    return Matrix3(Vector3(s.getX(), 0.0f, 0.0f), Vector3(0.0f, s.getY(), 0.0f), Vector3(0.0f, 0.0f, s.getZ()));
}

// translation · rotation · scale.
Matrix4 placed(const Vector3& at, const Matrix3& rotation, const Vector3& scale)
{
    // The scale acts first, along the mesh's own axes, so an uneven one such as the bend markers'
    // 3 by 1.5 turns with the mesh instead of shearing it.
    return Matrix4(rotation * scaling(scale), at);
}

Matrix4 translation(const Vector3& at) { return Matrix4::identity().setTranslation(at); }

// The shortest turn that takes +x onto the unit direction n.
Matrix3 alignmentFromX(const Vector3& n)
{
    const Vector3 x(1.0f, 0.0f, 0.0f);
    const float along = dot(x, n);
    // Close to +x or -x the cross product below shrinks to zero and has no direction to normalize,
    // so both cases are answered first. For -x, any axis square to x would serve for the half
    // turn, and z is used.
    if (along > 1.0f - kNearZeroSquared)
        return rotationAbout(0.0f, x);
    if (along < -1.0f + kNearZeroSquared)
        return rotationZ(kPi);
    // For n = (0, 1, 0) the cosine is 0 and the axis is (0, 0, 1), which makes a quarter turn
    // about z.
    return rotationAbout(std::acos(along), normalize(cross(x, n)));
}

// Controller 0 means that no human holds the role, so two humans facing each other do not count
// here.
bool humanAgainstComputer() { return pitcherController() != 0 && batterController() == 0; }

bool isGuiShown()
{
    // Without a match host the GUI counts as hidden, which keeps the frame and the ball off when a
    // play starts.
    const MatchHost* host = getMatchHost();
    return host && host->isGuiShown();
}

} // namespace

BattingPitchingControls::BattingPitchingControls()
{
    // The sets get their sizes here because buildScene fills them by entry number. The sizes
    // outlast releaseScene, which only empties the entries.
    for (uint32_t group = 0; group < kGroupCount; ++group)
        mGroups[group] = Game::SceneLinkSet(groupSize(Group(group)));
}

BattingPitchingControls::~BattingPitchingControls() { releaseScene(); }

void BattingPitchingControls::loadResources()
{
    // The cluster marks the scene as built, so a repeated call changes nothing until releaseScene
    // has reset it.
    if (mCluster)
        return;
    buildScene();
    // A copy is drawn from the moment it is made: hiding the groups once they hold their copies
    // takes every one away.
    hideAll();
}

void BattingPitchingControls::initialise()
{
    Game::SimulationComponent& component = *getOwner();
    component.subscribe(&BattingPitchingControls::onPlayStarting, this);
    component.subscribe(&BattingPitchingControls::onBatterSteppedIn, this);
    component.subscribe(&BattingPitchingControls::onBatterSteppedOut, this);
    component.subscribe(&BattingPitchingControls::onPitchStarted, this);
    component.subscribe(&BattingPitchingControls::onPitchPredictionAvailable, this);
    component.subscribe(&BattingPitchingControls::onPlayEnding, this);
    component.subscribe(&BattingPitchingControls::onCinematicStarting, this);
    component.connectRepeating(0.0f, &BattingPitchingControls::onFrame, this, true);
}

void BattingPitchingControls::release() { releaseScene(); }

void BattingPitchingControls::deactivate() { hideAll(); }

void BattingPitchingControls::buildScene()
{
    mCluster = std::make_unique<Plinth::PCluster>();
    MatchHost* host = getMatchHost();
    Game::World* world = host ? host->getGameWorld() : nullptr;
    // Without a host or a world the tree is still built, in a cluster that joins no world, and
    // releaseScene then has nothing to remove it from.
    mWorld = world ? &world->getEngineWorld() : nullptr;
    if (mWorld)
        mWorld->addCluster(*mCluster);
    mRootNode = constructInCluster<Plinth::PScene::PNode>(*mCluster);
    mTargetsNode = constructInCluster<Plinth::PScene::PNode>(*mCluster);
    // A node that cannot be made ends the build with what exists so far. The updates allow for
    // that: update returns without a targets node, and placeElement passes over an element that
    // has no node.
    if (!mRootNode || !mTargetsNode)
        return;
    mRootNode->addChild(*mTargetsNode);
    // Set once here and not again in update. Every element is placed in the zone's own space, with
    // the zone's centre at the origin.
    mRootNode->setLocalMatrix(Plinth::PMatrix4(getStrikeZoneTransform()));
    for (uint32_t element = 0; element < kElementCount; ++element) {
        const ElementRow& row = kElementRows[element];
        Plinth::PScene::PNode* node = constructInCluster<Plinth::PScene::PNode>(*mCluster);
        if (!node)
            return;
        // The node and the model made below share this matrix slot, so moving the node moves the
        // mesh. The slot has to stay at one address for as long as either uses it, which is why
        // the matrices are members.
        node->setLocalToWorldMatrix(&mMatrices[element]);
        (row.mOnTargets ? mTargetsNode : mRootNode)->addChild(*node);
        mNodes[element] = node;
        instantiateModel(row.mAsset, *mCluster, mMatrices[element], mModels[element]);
        // The entry is set even for a missing mesh, so the other members of the group keep their
        // numbers.
        mGroups[uint32_t(row.mGroup)].setLink(entryInGroup(element), mModels[element]);
    }
    const Plinth::PRendering::PMeshInstance* swing = mModels[uint32_t(Element::SwingTarget)];
    const Plinth::PRendering::PMeshInstance* reticle = mModels[uint32_t(Element::ReticleCentre)];
    // Either material stays null without its mesh. The glow is then still worked out, but not
    // written anywhere.
    mSwingMaterial = swing ? firstMaterial(*swing) : nullptr;
    mReticleMaterial = reticle ? firstMaterial(*reticle) : nullptr;
}

void BattingPitchingControls::releaseScene()
{
    if (!mCluster)
        return;
    // The groups let go of the models before deleteAllInstances destroys them, and the cluster
    // leaves its world before its contents go. Any other order would leave the groups or the world
    // holding dead objects.
    for (Game::SceneLinkSet& group : mGroups) {
        for (uint32_t entry = 0; entry < group.getCount(); ++entry)
            group.setLink(entry, nullptr);
    }
    if (mWorld)
        mWorld->removeCluster(*mCluster);
    mCluster->deleteAllInstances();
    mCluster.reset();
    mWorld = nullptr;
    // Cleared so that nothing points into the deleted cluster: update then returns at once, and a
    // later loadResources can build again from the start.
    mRootNode = mTargetsNode = nullptr;
    mNodes.fill(nullptr);
    mModels.fill(nullptr);
    mSwingMaterial = mReticleMaterial = nullptr;
}

void BattingPitchingControls::hideAll()
{
    for (Game::SceneLinkSet& group : mGroups)
        group.setEnabled(false);
}

void BattingPitchingControls::applyFieldingSets(bool humanPitching)
{
    const bool gui = isGuiShown();
    showGroup(Group::Ball, humanPitching && gui);
    showGroup(Group::Additional, humanPitching && gui && kAdditionalSetAllowed);
}

// ---- Events ----

void BattingPitchingControls::onPlayStarting(PlayStarting)
{
    showGroup(Group::Frame, isGuiShown());
    showGroup(Group::SwingTarget, false);
    showGroup(Group::PitchTarget, false);
    showGroup(Group::Reticle, false);
    applyFieldingSets(pitcherController() != 0);
    // A step of zero places everything for the new play without turning the ball. It also settles
    // the visibility of the bend markers, which is why they are not set above, and can bring the
    // reticle back if the pitch phase calls for it.
    update(0.0f);
}

void BattingPitchingControls::onBatterSteppedIn(BatterSteppedIn)
{
    showGroup(Group::SwingTarget, batterController() != 0);
}

void BattingPitchingControls::onBatterSteppedOut(BatterSteppedOut) { showGroup(Group::SwingTarget, false); }

void BattingPitchingControls::onPitchStarted(PitchStarted)
{
    // The reticle and the bend markers are not touched here, because they follow the pitch phase
    // in update.
    showGroup(Group::Ball, false);
    showGroup(Group::Frame, false);
}

void BattingPitchingControls::onPitchPredictionAvailable(PitchPredictionAvailable event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !event.prediction)
        return;
    const PitchPrediction& prediction = *event.prediction;
    // The crossing time is on the play clock, so the difference is a delay from now. With a
    // crossing at 2.0 and the clock at 1.5 it is 0.5 s: the target shows after 0.24 s and
    // everything is hidden after 0.6 s.
    const float untilCrossing_s = prediction.plateTime - root->getTime().mPlayTime_s;
    // Nothing else moves this element, so it keeps this place until the next prediction. It is
    // placed before its timer is set, so it cannot appear at an old location.
    placeElement(Element::PitchTarget, translation(Vector3(prediction.plateX, prediction.plateY, 0.0f)));
    // A human aiming against the computer has his own reticle; a late prediction shows at once.
    if (!humanAgainstComputer())
        getOwner()->connectOnce(untilCrossing_s - kPitchTargetLead_s, &BattingPitchingControls::onPitchTargetDue,
                                this, true);
    getOwner()->connectOnce(untilCrossing_s + kPitchPassed_s, &BattingPitchingControls::onPitchPassed, this, true);
}

void BattingPitchingControls::onPitchTargetDue(float) { showGroup(Group::PitchTarget, true); }

void BattingPitchingControls::onPitchPassed(float) { hideAll(); }

void BattingPitchingControls::onPlayEnding(PlayEnding) { hideAll(); }

void BattingPitchingControls::onCinematicStarting(CinematicStarting) { hideAll(); }

// The elapsed time handed in is ignored; the ball spins by the simulation clock's step.
void BattingPitchingControls::onFrame(float) { update(SimulationClock::instance().getTimeStep()); }

// ---- The per-frame update ----

void BattingPitchingControls::placeElement(Element element, const Matrix4& local)
{
    if (Plinth::PScene::PNode* node = mNodes[uint32_t(element)])
        node->setLocalMatrix(Plinth::PMatrix4(local));
}

void BattingPitchingControls::update(float timeStep_s)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !mTargetsNode)
        return;
    const bool aimGame = humanAgainstComputer();
    const float frameScale = aimGame ? kAimGameFrameScale : kFrameScale;
    for (uint32_t corner = 0; corner < 4; ++corner) {
        // With half extents of 0.39 and 0.2, corner 0 stands at (0.54, 0.35) unturned and corner 1
        // at (-0.54, 0.35) after a quarter turn, so one mesh serves all four.
        const Vector3 at(kCornerSigns[corner][0] * (kStrikeZoneHalfExtents.getX() + kFrameMargin),
                         kCornerSigns[corner][1] * (kStrikeZoneHalfExtents.getY() + kFrameMargin), 0.0f);
        placeElement(Element(uint32_t(Element::FrameCorner0) + corner),
                     placed(at, rotationZ(float(corner) * kPi / 2.0f), Vector3(frameScale, frameScale, frameScale)));
    }
    updateSwingTarget(*root);
    updatePitchBend(*root, aimGame);
    updateReticle(*root, aimGame);
    const BatterPhase phase = root->getControls().mBatterPhase;
    // Depends on the order of BatterPhase: a phase added between these two would lift the targets
    // as well.
    const bool bunting = phase >= BatterPhase::BuntSquared && phase <= BatterPhase::BuntMissed;
    // Moving the parent shifts the swing target, pitch target, reticle and bend markers together.
    // The frame and the ball hang on the root and stay where they are.
    mTargetsNode->setLocalMatrix(
        Plinth::PMatrix4(bunting ? translation(Vector3(0.0f, 0.0f, kBuntLift)) : Matrix4::identity()));
    updateBall(*root, timeStep_s);
}

void BattingPitchingControls::updateSwingTarget(const GameStateRoot& root)
{
    const GameStateControls& controls = root.getControls();
    // After contact is judged or the at-bat ends, the target and its glow keep their last values
    // and no more power is posted.
    if (controls.mBatterPhase == BatterPhase::ContactEvaluated || controls.mBatterPhase == BatterPhase::AtBatOver)
        return;
    const float x = controls.mSwingTarget[0];
    const float y = controls.mSwingTarget[1];
    placeElement(Element::SwingTarget, translation(Vector3(x, y, kSwingTargetDepth)));
    const float power = controls.mSwingQuality;
    const bool charged = power > kPowerThreshold;
    // Squaring keeps a weak charge dim: a power of 0.5 glows at 0.25, while a power of 1 glows at
    // 1.
    mSwingGlow = charged ? power * power : 0.0f;
    if (mSwingMaterial)
        mSwingMaterial->setParameterFloat(kPowerParameter, mSwingGlow);
    // A contact swing has no power to show.
    if (batterController() != 0 && charged && controls.mSwingKind != 1)
        root.post(ShowBattingPower(power, getStrikeZoneTransform() * Point3(x, y, 0.0f)));
}

void BattingPitchingControls::updatePitchBend(const GameStateRoot& root, bool aimGame)
{
    const GameStateControls& controls = root.getControls();
    // The markers give way to the reticle, which shows only while Delivering, so an update does
    // not leave both groups on.
    const bool shown = aimGame && root.getTime().mPlayOpen &&
                       controls.mPitchPhase != PitchPhase::Delivering && controls.mPitchPhase != PitchPhase::Released;
    showGroup(Group::PitchBend, shown);
    if (!shown)
        return;
    const Vector2 location(controls.mPitchTarget[0], controls.mPitchTarget[1]);
    const Vector2 bend = Vector2(controls.mPitchingInput.mMinigameTarget[0], controls.mPitchingInput.mMinigameTarget[1]) -
                         location;
    const float length = Vectormath::Scalar::Aos::length(bend);
    // A centred stick gives an angle of 0 or π, neither of which counts as upwards, so the bend
    // itself then sets the direction. The angle's jump at ±π is a quarter turn away from straight
    // up, so the comparison needs no wrapping.
    const float stickAngle = std::atan2(controls.mPitchDirection[1], controls.mPitchDirection[0]);
    const bool upwards = length < kShortBend || std::fabs(stickAngle - kPi / 2.0f) <= kUpwardStick;
    // The division is reached only with a length of at least 0.02, as shorter bends take the
    // upward direction.
    const Vector2 direction = upwards ? Vector2(0.0f, 1.0f) : bend / length;
    // The added half turn points the marker's own -x axis along the bend.
    const float turn = std::atan2(direction.getY(), direction.getX()) + kPi;
    for (uint32_t k = 0; k < 2; ++k) {
        // For a length of 0.4 the markers stand 0.25 and 0.45 from the pitch location. At length 0
        // they still stand at 0.15 and 0.25, clear of the location and of each other.
        const float distance = float(k + 1) * 0.5f * (length / 2.0f) + 0.15f + 0.1f * float(k);
        const Vector2 at = location + direction * distance;
        placeElement(Element(uint32_t(Element::PitchBend0) + k),
                     placed(Vector3(at.getX(), at.getY(), kBendDepth), rotationZ(turn), Vector3(3.0f, 1.5f, 1.0f)));
    }
}

void BattingPitchingControls::updateReticle(const GameStateRoot& root, bool aimGame)
{
    const GameStateControls& controls = root.getControls();
    const bool shown = aimGame && controls.mPitchPhase == PitchPhase::Delivering;
    showGroup(Group::Reticle, shown);
    if (!shown)
        return;
    const PitchingInput& aim = controls.mPitchingInput;
    // At progress 0 the centre has scale 2, and the arrows have scale 2 at a radius of 0.5. At 0.5
    // these are 1.75, 1.5 and 0.25. At 1 the centre has scale 1.5 and the arrows, at scale 1, have
    // closed onto the aim point.
    const float focus = aim.mMinigameProgress;
    const float centreScale = (1.0f - focus) * 2.0f + focus * 1.5f;
    placeElement(Element::ReticleCentre,
                 placed(Vector3(aim.mMinigameTarget[0], aim.mMinigameTarget[1], kReticleDepth), rotationZ(kPi / 4.0f),
                        Vector3(centreScale, centreScale, centreScale)));
    const float radius = (1.0f - focus) * 0.5f;
    const float arrowScale = (1.0f - focus) * 2.0f + focus;
    for (uint32_t j = 0; j < 4; ++j) {
        // The half step puts the arrows on the diagonals, at 45, 135, 225 and 315 degrees. Each is
        // turned by the same angle, so its x axis points outwards.
        const float angle = (float(j) + 0.5f) * kPi / 2.0f;
        const Vector3 at(aim.mMinigameAim[0] + radius * std::cos(angle), aim.mMinigameAim[1] + radius * std::sin(angle),
                         kArrowDepth);
        placeElement(Element(uint32_t(Element::ReticleArrow0) + j),
                     placed(at, rotationZ(angle), Vector3(arrowScale, arrowScale, arrowScale)));
    }
    mReticleGlow = aim.mMinigameAccuracy;
    if (mReticleMaterial)
        mReticleMaterial->setParameterFloat(kPowerParameter, mReticleGlow);
}

void BattingPitchingControls::updateBall(const GameStateRoot& root, float timeStep_s)
{
    const GameStateControls& controls = root.getControls();
    const bool mirrored = root.getTeams().mPitchingHandFlag;
    const PitchSelection shape = computePitchParameters(mirrored, controls.mPitchTarget[0], controls.mPitchTarget[1],
                                                        controls.mPitchDirection[0], controls.mPitchDirection[1]);
    const float side = mirrored ? -shape.mHorizontalFactor : shape.mHorizontalFactor;
    // This is the pair of side and vertical factor after a quarter turn in the zone's plane, so
    // the axis is square to it: factors of 0.5 and 0 give an axis along y.
    const Vector3 spin(-shape.mVerticalFactor, side, 0.0f);
    const Vector3 at(controls.mPitchTarget[0], controls.mPitchTarget[1], 0.0f);
    const float rate = Vectormath::Scalar::Aos::length(spin);
    // Too little spin has no axis to divide out, so the ball is placed unturned. The angle is
    // kept, and spinning goes on from it later.
    if (rate * rate < kNearZeroSquared) {
        placeElement(Element::Ball, translation(at));
        return;
    }
    const Vector3 axis = spin / rate;
    // The spin's length sets the speed: a length of 0.5 and a step of 0.02 s add 0.1 radians. The
    // remainder keeps the angle below a full turn, so it does not lose precision as it grows.
    mSpinAngle = std::fmod(mSpinAngle + timeStep_s * kSpinRate * rate, kTwoPi);
    // The right-hand turn acts first and lays the ball's x axis on the spin axis. The spin then
    // turns about that same axis, so the ball's x axis holds still while the rest goes round.
    placeElement(Element::Ball, Matrix4(rotationAbout(mSpinAngle, axis) * alignmentFromX(axis), at));
}

} // namespace Vornak::dov
