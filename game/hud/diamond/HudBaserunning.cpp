/*
 * Draws the little infield into the texture of a GUI window and keeps its icons, base highlights,
 * command sounds and skill meters in step with the match. build looks up the scene's nodes and
 * meshes by name, hands the object to the window as its client renderer and subscribes to the
 * router. From then on event handlers change icon and base state, update moves things from the
 * match view's runner records, and render draws whatever that state marks as shown. Drawing also
 * needs a colour target from attachTexture and a depth target from resize, in that order, because
 * attaching drops the depth target.
 */
#include "game/hud/diamond/HudBaserunning.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <CEGUI/Window.h>

#include "base/MathConstants.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "game/EventRouter.h"
#include "game/ObjectIterators.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/state/RunnerTable.h"

namespace Vornak::dov {

using Plinth::PResult;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using MeshList = Plinth::PArray<PMeshInstance*>;

namespace {

// setCommand compares a command's integer value with the index into this array, so the order here
// and the values of Command have to change together.
constexpr const char* kCommandNodes[3] = {"AdvanceIcon", "ReturnIcon", "StopIcon"};
// First, second, third base, home.
constexpr const char* kBaseNodes[HudBaserunning::kBaseCount] = {"Base1", "Base2", "Base3", "HomePlate"};
constexpr float kLightIntensity = 0.5f;
constexpr float kLightOuterRange = 200.0f;
// Radians per second: 0.8 of a full turn, so a command icon comes round once in 1.25 s.
constexpr float kSpin = MathConstants<float>::twoPi * 0.8f;
const Vector3 kSelectedScale(1.6f, 1.6f, 0.9f);
const Vector3 kFlashScale(1.8f, 1.8f, 2.0f);
// Measured from the runner's point on the ground, not from his hopping icon, so the arrow stays
// level while the icon bounces beneath it.
constexpr float kArrowHeight = 4.4f;
constexpr const char* kArrowCellParameter = "AtlasCell";
// Substitution kinds.
constexpr int32_t kDefensiveChange = 1;
constexpr int32_t kPinchRunner = 3;

// Returns the first node of that name, or null. A node without a name is compared as an empty
// string, since strcmp must not be given null.
PNode* findNode(Plinth::PCluster& scene, const char* name)
{
    for (Game::ClusterObjectIterator<PNode> it(scene); it; it.next()) {
        if (std::strcmp(it->getName().getText() ? it->getName().getText() : "", name) == 0)
            return it.get();
    }
    return nullptr;
}

// The mesh instances that hang on the node's world matrix.
void collectMeshes(Plinth::PCluster& scene, const PNode* node, MeshList& out)
{
    // A node and its meshes are linked only by sharing one world matrix object, so the pointers
    // are compared, not the values. That is how a shape and its highlight twin both end up in one
    // list, and moving the node moves both.
    if (!node || !node->getLocalToWorldMatrix())
        return;
    for (Game::ClusterObjectIterator<PMeshInstance> it(scene); it; it.next()) {
        if (it->getLocalToWorldMatrix() == node->getLocalToWorldMatrix())
            out.append(it.get());
    }
}

// The node's own placement; a root node's world matrix follows at once, so that a draw before the
// world's next matrix pass sees it.
void placeNode(PNode* node, const Matrix4& matrix)
{
    if (!node)
        return;
    node->setLocalMatrix(Plinth::PMatrix4(matrix));
    if (!node->getParent() && node->getLocalToWorldMatrix())
        node->getLocalToWorldMatrix()->setMatrix(matrix);
}

void appendAll(MeshList& list, const MeshList& meshes)
{
    for (uint32_t i = 0; i < meshes.getCount(); ++i)
        list.append(meshes[i]);
}

// The right-hand rotation applies first: a turn about z, then a tilt of 45 degrees about x. The
// translation is zero because a directional light has no position.
Matrix4 lightOrientation(float aboutZ)
{
    const float quarter = MathConstants<float>::quarterPi;
    return Matrix4(Matrix3::rotation(quarter, Vector3(1.0f, 0.0f, 0.0f)) *
                       Matrix3::rotation(aboutZ, Vector3(0.0f, 0.0f, 1.0f)),
                   Vector3(0.0f));
}

} // namespace

// Both lights differ only in the sign of their 45 degree turn about z. Each light keeps a pointer
// to its matrix in this object, so the object must stay at its address while the lights are in
// use.
HudBaserunning::HudBaserunning(Setup setup) : mSetup(std::move(setup))
{
    const float quarter = MathConstants<float>::quarterPi;
    for (uint32_t i = 0; i < mLights.size(); ++i) {
        Plinth::PRendering::PLight& light = mLights[i];
        light.m_lightType =
            &Plinth::PRendering::PLightType::getBuiltIn(Plinth::PRendering::PLightType::BuiltIn::Directional);
        light.setColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        light.setIntensity(kLightIntensity);
        light.setRange(0.0f, kLightOuterRange);
        mLightMatrices[i].setMatrix(lightOrientation(i == 0 ? quarter : -quarter));
        light.setLocalToWorldMatrix(&mLightMatrices[i]);
    }
    for (RunnerIcon& icon : mIcons)
        icon.mColour = runnerDefaultColour();
}

// Events are cut off first and the window's hold on this renderer next, so that neither can call
// in while the targets are being destroyed.
HudBaserunning::~HudBaserunning()
{
    mConnections.disconnectAll();
    if (mDiamondWindow)
        mDiamondWindow->clearClientRender();
    releaseTexture();
}

// Only the camera is required. A missing node is stored as null with an empty mesh list, which
// placeNode and collectDrawList both cope with, so a scene lacking some shapes still works. Bind
// once per object: meshes are appended to the lists, and a second pass would enter each of them
// twice.
PResult HudBaserunning::bindScene()
{
    Plinth::PCluster& scene = *mSetup.mScene;
    for (Game::ClusterObjectIterator<Plinth::PCameraPerspective> it(scene); it; it.next()) {
        mCamera = it.get();
        break;
    }
    if (!mCamera)
        return Plinth::PE_NOT_FOUND;
    // The planes are only stored here; the projection is computed in resize, once the target's
    // aspect is known.
    mCamera->setNearPlane(kNearPlane);
    mCamera->setFarPlane(kFarPlane);
    char name[32];
    for (uint32_t i = 0; i < kIconCount; ++i) {
        RunnerIcon& icon = mIcons[i];
        std::snprintf(name, sizeof name, "Player%u", i + 1);
        icon.mNode = findNode(scene, name);
        collectMeshes(scene, icon.mNode, icon.mMeshes);
        std::snprintf(name, sizeof name, "Arrow%u", i + 1);
        icon.mArrow = findNode(scene, name);
        collectMeshes(scene, icon.mArrow, icon.mArrowMeshes);
    }
    for (uint32_t i = 0; i < mCommandIcons.size(); ++i) {
        mCommandIcons[i].mNode = findNode(scene, kCommandNodes[i]);
        collectMeshes(scene, mCommandIcons[i].mNode, mCommandIcons[i].mMeshes);
    }
    for (uint32_t i = 0; i < kBaseCount; ++i) {
        Base& base = mBases[i];
        base.mNode = findNode(scene, kBaseNodes[i]);
        // The unflashed placement is kept because a flash overwrites the node's local matrix, and
        // update needs the original to put the base back.
        if (base.mNode)
            base.mRest = base.mNode->getLocalMatrix().toMatrix4();
        collectMeshes(scene, base.mNode, base.mMeshes);
    }
    return Plinth::PE_OK;
}

PResult HudBaserunning::build()
{
    mDiamondWindow = mSetup.mLayout.findWindow(kDiamondWindow);
    // The order of the tests matters: bindScene dereferences the scene pointer, so the null check
    // has to come first.
    if (!mSetup.mScene || bindScene() != Plinth::PE_OK || !mDiamondWindow) {
        // With both pointers null again, resize and render return at once and the destructor
        // leaves the window alone, so a failed build leaves an inert object.
        mCamera = nullptr;
        mDiamondWindow = nullptr;
        Plinth::PError::report(Plinth::PChannel::Error,
                               "The baserunning diamond needs a scene camera and the window '%s'\n", kDiamondWindow);
        return Plinth::PE_NOT_FOUND;
    }
    mDiamondWindow->setClientRender(*this, mSetup.mContext);
    Game::EventRouter& router = mSetup.mRouter;
    mConnections.add(router.subscribe(&HudBaserunning::onBaserunnerAdded, this));
    mConnections.add(router.subscribe(&HudBaserunning::onBaserunnerRemoved, this));
    mConnections.add(router.subscribe(&HudBaserunning::onRunnerSelected, this));
    mConnections.add(router.subscribe(&HudBaserunning::onSendRunnerToBase, this));
    mConnections.add(router.subscribe(&HudBaserunning::onCommonRunnerCommand, this));
    mConnections.add(router.subscribe(&HudBaserunning::onDefenseBaseSelected, this));
    mConnections.add(router.subscribe(&HudBaserunning::onOffenseBaseSelected, this));
    mConnections.add(router.subscribe(&HudBaserunning::onPlayStarting, this));
    mConnections.add(router.subscribe(&HudBaserunning::onPlayEnding, this));
    mConnections.add(router.subscribe(&HudBaserunning::onPitchStarted, this));
    // Brings the scene to a known start: no command icon shown and the bases in their default
    // colour.
    setCommand(Command::None);
    resetBases();
    // The meters are optional. A window or animation that is not found stays null, and showMeter
    // and onPitchStarted skip it.
    mCatcherArm = mSetup.mLayout.findWindow(kCatcherArmWindow);
    mCatcherArmFade = mCatcherArm ? mCatcherArm->getAnimation(kMeterFade) : nullptr;
    for (uint32_t i = 0; i < mSpeedMeters.size(); ++i) {
        mSpeedMeters[i] = mSetup.mLayout.getWindowFormatted(kSpeedWindow, int(i + 1));
        mSpeedFades[i] = mSpeedMeters[i] ? mSpeedMeters[i]->getAnimation(kMeterFade) : nullptr;
    }
    for (Gui::Animation* fade : {mCatcherArmFade, mSpeedFades[0], mSpeedFades[1], mSpeedFades[2]}) {
        if (fade)
            fade->setDuration(kMeterFade_s);
    }
    return Plinth::PE_OK;
}

// Releasing the old texture drops the depth target as well, so nothing is drawn after this call
// until resize has made a new one.
void HudBaserunning::attachTexture(Plinth::PRendering::PTexture2D& texture)
{
    releaseTexture();
    mColourTarget = std::make_unique<Plinth::PRendering::PRenderTarget>(texture);
}

void HudBaserunning::releaseTexture()
{
    // The render thread may still draw into the targets.
    if (mColourTarget || mDepthTarget)
        Plinth::PRendering::flushRenderThread();
    // Both targets go before the cluster is emptied, because the depth target refers to a texture
    // that lives in that cluster.
    mColourTarget.reset();
    mDepthTarget.reset();
    mOwnCluster.deleteAllInstances();
}

PResult HudBaserunning::createDepthTarget(uint32_t width, uint32_t height)
{
    using namespace Plinth::PRendering;
    const PTextureFormatBase* depth = PTextureFormatBase::findStaticFormat("DEPTH24");
    // On a later resize the same texture object is given new dimensions. Its views are released
    // first, as they belong to the storage being replaced.
    if (mDepthTarget) {
        mDepthTarget->releaseViews();
        return static_cast<PTexture2D*>(mDepthTarget->getTexture())->setDimensions(width, height, depth, 0);
    }
    auto* texture = static_cast<PTexture2D*>(
        static_cast<Plinth::PBase*>(mOwnCluster.create(1, Plinth::getClassDescriptorFor<PTexture2D>())));
    if (!texture)
        return Plinth::PE_OUT_OF_MEMORY;
    texture->m_memoryType = 0;
    texture->setDimensions(width, height, depth, 0);
    // A depth target is drawn at a single level, so the full mip chain is switched off and the
    // count worked out again.
    texture->m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    texture->updateMipCount();
    mDepthTarget = std::make_unique<PRenderTarget>(*texture);
    return Plinth::PE_OK;
}

// A zero side is ignored, which also keeps the aspect from dividing by zero. The field of view
// widens for narrow targets so that the infield's width still fits: a square target gets about
// 0.735 rad, while 400 by 200 (aspect 2) stays at the floor of 0.55.
void HudBaserunning::resize(uint32_t width, uint32_t height)
{
    if (!mCamera || width == 0 || height == 0)
        return;
    const float aspect = float(width) / float(height);
    mCamera->m_FOV = diamondVerticalFov(aspect);
    mCamera->m_aspect = aspect;
    mCamera->updateProjection();
    if (mColourTarget)
        mColourTarget->releaseViews();
    createDepthTarget(width, height);
}

// Rebuilds one reused list, so the returned reference holds only until the next call. Bases come
// first, then each runner with his arrow, then the command icon. The list is the only thing that
// hides an object: the nodes of inactive icons stay in the scene and are just left out here.
const Plinth::PArray<PMeshInstance*>& HudBaserunning::collectDrawList()
{
    mDrawList.resize(0);
    for (const Base& base : mBases)
        appendAll(mDrawList, base.mMeshes);
    for (const RunnerIcon& icon : mIcons) {
        if (icon.mActive && icon.mRunner)
            appendAll(mDrawList, icon.mMeshes);
        if (icon.mArrowShown)
            appendAll(mDrawList, icon.mArrowMeshes);
    }
    for (const CommandIcon& command : mCommandIcons) {
        if (command.mShown)
            appendAll(mDrawList, command.mMeshes);
    }
    return mDrawList;
}

void HudBaserunning::render(Plinth::PRendering::PRenderer& renderer)
{
    using Plinth::PRendering::PRenderer;
    // The targets arrive separately from build, and the window may be hidden by itself or by a
    // parent, so each frame checks everything before touching the renderer.
    if (!mCamera || !mColourTarget || !mDepthTarget || !mDiamondWindow || !mDiamondWindow->getWindow() ||
        !mDiamondWindow->getWindow()->isEffectiveVisible())
        return;
    const Plinth::PRendering::PRenderTargetBinding colour(mColourTarget.get(), 0);
    const Plinth::PRendering::PRenderTargetBinding depth(mDepthTarget.get(), 0);
    // The shared light list holds the diamond's own lights for this draw only.
    renderer.setLights(mLightList.data(), uint32_t(mLightList.size()));
    Plinth::prepareCameraView(*mCamera);
    renderer.setCamera(mCamera->fillViewRecord());
    const MeshList& list = collectDrawList();
    PResult result = Plinth::PE_OK;
    // The braced list evaluates its calls from left to right before the loop body runs, so the
    // targets and clear values are set by the time beginScene clears them. The loop only picks out
    // the first failure, and the meshes are drawn when there was none. The clear colour has alpha
    // 0, which leaves the texels around the infield transparent.
    for (const PResult step : {renderer.setRenderTarget(&colour, 0), renderer.setDepthRenderTarget(&depth),
                               renderer.setClearColor(0.0f, 0.0f, 0.0f, 0.0f), renderer.setClearDepth(1.0f),
                               renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth)}) {
        if (step != Plinth::PE_OK && result == Plinth::PE_OK)
            result = step;
    }
    if (result == Plinth::PE_OK) {
        // Both passes receive the whole list. Opaque goes first so that transparent surfaces blend
        // over finished colour and are tested against its depth.
        for (const char* pass : {"Opaque", "Transparent"}) {
            renderer.setCurrentPassType(Plinth::PRendering::PSceneRenderPassType::findOrCreate(pass));
            renderer.renderMeshInstances(list.getElements(), list.getElements() + list.getCount(), nullptr, 0,
                                         nullptr);
        }
        renderer.endScene();
    }
    // The renderer was given pointers to the two local bindings and to this object's lights. They
    // are taken back before the bindings go out of scope, also when the scene could not begin.
    renderer.setRenderTarget(nullptr, 0);
    renderer.setDepthRenderTarget(nullptr);
    renderer.setLights(nullptr, 0);
}

HudBaserunning::RunnerIcon* HudBaserunning::findActiveIcon(const BaseballPlayerSim* runner)
{
    for (RunnerIcon& icon : mIcons) {
        // Both conditions count: a freed icon has a null runner, and without the active test a
        // search for null would find it.
        if (icon.mActive && icon.mRunner == runner)
            return &icon;
    }
    return nullptr;
}

const HudBaserunning::RunnerIcon* HudBaserunning::findIcon(const BaseballPlayerSim* runner) const
{
    return const_cast<HudBaserunning*>(this)->findActiveIcon(runner);
}

void HudBaserunning::applyColour(const MeshList& meshes, const Vector4& colour)
{
    applyParameter(meshes, "MaterialColour", colour);
}

void HudBaserunning::applyParameter(const MeshList& meshes, const char* name, const Vector4& value)
{
    // A mesh may carry several materials, and some slots may be empty, so every slot is visited
    // and null ones are passed over.
    for (uint32_t i = 0; i < meshes.getCount(); ++i) {
        Plinth::PGeometry::PMaterialSet& set = meshes[i]->getMaterialSet();
        for (uint32_t m = 0; m < set.getMaterialCount(); ++m) {
            if (Plinth::PRendering::PMaterial* material = set.getMaterial(m))
                material->setParameterVector4(name, value);
        }
    }
}

void HudBaserunning::placeArrow(RunnerIcon& icon, int32_t intention)
{
    // The arrow's square faces the camera, upright in its picture, over the runner.
    const Vector3 above = icon.mPosition + Vector3(0.0f, 0.0f, kArrowHeight);
    Matrix4 arrow = Matrix4::identity();
    // Taking over the camera's rotation turns the arrow's plane to the picture. Without a camera
    // matrix the arrow keeps the identity orientation and is only moved.
    if (mCamera && mCamera->getLocalToWorldMatrix())
        arrow = Matrix4(mCamera->getLocalToWorldMatrix()->getMatrix4().getUpper3x3(), above);
    arrow.setTranslation(above);
    placeNode(icon.mArrow, arrow);
    // The cell selects the picture by texture offset: intention 2 gives u 0.7227, v 1 - 0.5391 -
    // 0.1836 = 0.2773 and side 0.1836, the arrow for second base.
    const ArrowAtlasCell cell = diamondArrowCell(intention);
    applyParameter(icon.mArrowMeshes, kArrowCellParameter, Vector4(cell.mU, cell.mV, cell.mSide, 0.0f));
}

// Setting the translation after the scale leaves the position unscaled, so a selected icon grows
// where it stands. The colour is applied here too, which is why handlers change the fields first
// and then call this.
void HudBaserunning::placeIcon(RunnerIcon& icon)
{
    Matrix4 matrix = Matrix4::scale(icon.mScale);
    matrix.setTranslation(icon.mPosition + Vector3(0.0f, 0.0f, icon.mBounce.mHeight));
    placeNode(icon.mNode, matrix);
    applyColour(icon.mMeshes, icon.mColour);
}

// Takes the first free icon and clears what its last runner left behind. The position is not
// reset; update sets it from the runner's record.
void HudBaserunning::onBaserunnerAdded(BaserunnerAdded event)
{
    for (RunnerIcon& icon : mIcons) {
        if (icon.mActive)
            continue;
        icon.mActive = true;
        icon.mRunner = event.runnerSim;
        icon.mSelected = false;
        icon.mColour = runnerDefaultColour();
        icon.mScale = Vector3(1.0f);
        icon.mBounce.rest();
        placeIcon(icon);
        return;
    }
    // The match keeps at most four runners; one more has no icon.
    if (!mReportedFullIcons)
        Plinth::PError::report(Plinth::PChannel::Error, "The baserunning diamond has no free runner icon\n");
    mReportedFullIcons = true;
}

void HudBaserunning::onBaserunnerRemoved(BaserunnerRemoved event)
{
    RunnerIcon* icon = findActiveIcon(event.runnerSim);
    if (!icon)
        return;
    // Everything goes back to its resting state, the arrow included, because collectDrawList tests
    // the arrow's flag without looking at mActive.
    icon->mActive = false;
    icon->mSelected = false;
    icon->mArrowShown = false;
    icon->mColour = runnerDefaultColour();
    icon->mScale = Vector3(1.0f);
    icon->mRunner = nullptr;
    icon->mBounce.rest();
    placeIcon(*icon);
}

void HudBaserunning::onRunnerSelected(RunnerSelected event)
{
    RunnerIcon* icon = findActiveIcon(event.runner);
    if (!icon)
        return;
    icon->mSelected = event.selected;
    if (event.selected) {
        // The first selection after newPlay is silent. Selecting one runner and then another in
        // the same play sounds once, for the second; deselecting neither sounds nor uses up the
        // silent one.
        if (!mFirstSelection)
            playSound(kSelectSound);
        mFirstSelection = false;
        const std::optional<Vector4> colour = mSetup.mMatch ? mSetup.mMatch->selectingColour(true) : std::nullopt;
        icon->mColour = colour.value_or(runnerDefaultColour());
        icon->mScale = kSelectedScale;
    } else {
        icon->mColour = runnerDefaultColour();
        icon->mScale = Vector3(1.0f);
    }
    placeIcon(*icon);
}

void HudBaserunning::onSendRunnerToBase(SendRunnerToBase event)
{
    if (!findActiveIcon(event.runner))
        return;
    // Base 0 gets a sound of its own and no flash. Bases 1 to 4 map to mBases 0 to 3, so 4 flashes
    // home plate; anything else is ignored.
    if (event.base == 0) {
        playSound(kNoBaseSound);
        return;
    }
    if (event.base < 1 || event.base > int32_t(kBaseCount))
        return;
    playSound(kFlashSound);
    Base& base = mBases[event.base - 1];
    base.mFlashLeft_s = kFlash_s;
    // Starts from the rest placement, not the current one, so that a second command during a flash
    // restarts it instead of enlarging the base further. The scale stands on the right and so acts
    // about the base's own origin.
    Matrix4 flashed = base.mRest * Matrix4::scale(kFlashScale);
    placeNode(base.mNode, flashed);
}

// Sounds change only when the command does, so repeating Advance lets its held sound run on
// without a restart. Going from Advance to Return stops both held sounds, then starts the second.
// Stop has a one-shot, so there is nothing to start and hold for it.
void HudBaserunning::setCommand(Command command)
{
    if (command != mCommand || command == Command::None) {
        if (mCommand != Command::None && mSetup.mSounds) {
            mSetup.mSounds->stop(kAdvanceSound);
            mSetup.mSounds->stop(kReturnSound);
        }
        if (command != mCommand) {
            if (command == Command::Advance && mSetup.mSounds)
                mSetup.mSounds->start(kAdvanceSound);
            else if (command == Command::Return && mSetup.mSounds)
                mSetup.mSounds->start(kReturnSound);
            else if (command == Command::Stop)
                playSound(kStopSound);
        }
    }
    mCommand = command;
    // At most one icon matches. Command::None must keep a value outside 0 to 2, or clearing the
    // command would show an icon.
    for (uint32_t i = 0; i < mCommandIcons.size(); ++i)
        mCommandIcons[i].mShown = int32_t(command) == int32_t(i);
}

void HudBaserunning::onCommonRunnerCommand(CommonRunnerCommand event)
{
    // The event's commands: 0 none, 1 advance, 2 return, 3 stop.
    switch (event.command) {
    case 1:
        setCommand(Command::Advance);
        break;
    case 2:
        setCommand(Command::Return);
        break;
    case 3:
        setCommand(Command::Stop);
        break;
    // Unknown commands count as none, which clears the icon and silences the held sounds.
    default:
        setCommand(Command::None);
        break;
    }
}

void HudBaserunning::resetBases()
{
    for (Base& base : mBases) {
        base.mColour = baseDefaultColour();
        applyColour(base.mMeshes, base.mColour);
    }
}

void HudBaserunning::highlightBase(int32_t base, bool offense)
{
    // Clearing first keeps at most one base highlighted, whichever side chose it. A base outside 1
    // to 4 therefore just removes the highlight, without a sound.
    resetBases();
    if (base < 1 || base > int32_t(kBaseCount))
        return;
    Base& selected = mBases[base - 1];
    const std::optional<Vector4> colour = mSetup.mMatch ? mSetup.mMatch->selectingColour(offense) : std::nullopt;
    selected.mColour = colour.value_or(baseDefaultColour());
    applyColour(selected.mMeshes, selected.mColour);
    playSound(kBaseSounds[base - 1]);
}

void HudBaserunning::onDefenseBaseSelected(DefenseBaseSelected event) { highlightBase(event.base, false); }

void HudBaserunning::onOffenseBaseSelected(OffenseBaseSelected event) { highlightBase(event.base, true); }

void HudBaserunning::onPlayEnding(PlayEnding) { resetBases(); }

// An empty reading hides the meter. Otherwise the fade is stopped before alpha goes back to 1,
// since a fade still running from the last pitch could dim the meter again. Only Level is held at
// a minimum; Baseline is passed on as it is.
void HudBaserunning::showMeter(Gui::Window* meter, Gui::Animation* fade, const std::optional<SkillReading>& reading)
{
    if (!meter)
        return;
    if (!reading) {
        meter->hide();
        return;
    }
    if (fade)
        fade->stop();
    meter->setPropertyFloat("Level", std::max(reading->mCurrent, kMeterFloor));
    meter->setPropertyFloat("Baseline", reading->mBase);
    meter->setAlpha(1.0f);
    meter->show();
}

void HudBaserunning::refreshCatcherArm()
{
    const bool runnersOn = mSetup.mMatch && mSetup.mMatch->hasBaserunners();
    // The match pointer is used only when runnersOn is true, and that already implies it is not
    // null. With the bases empty the meter is hidden.
    showMeter(mCatcherArm, mCatcherArmFade, runnersOn ? mSetup.mMatch->catcherArm() : std::nullopt);
}

// The base must be 1, 2 or 3, as it indexes the arrays directly; home has no speed meter.
void HudBaserunning::refreshSpeed(int32_t base)
{
    showMeter(mSpeedMeters[base - 1], mSpeedFades[base - 1],
              mSetup.mMatch ? mSetup.mMatch->runnerSpeedOnBase(base) : std::nullopt);
}

void HudBaserunning::onPlayStarting(PlayStarting)
{
    refreshCatcherArm();
    for (int32_t base = 1; base <= int32_t(mSpeedMeters.size()); ++base)
        refreshSpeed(base);
}

void HudBaserunning::onPitchStarted(PitchStarted)
{
    for (Gui::Animation* fade : {mCatcherArmFade, mSpeedFades[0], mSpeedFades[1], mSpeedFades[2]}) {
        // A fade already under way is left to finish instead of jumping back to its start. The
        // next onPlayStarting stops it and restores the meters that have a reading.
        if (fade && !fade->isRunning())
            fade->start();
    }
}

void HudBaserunning::onRunnerStealing(const RunnerStealing&)
{
    // The notice is optional and is not restarted while it is showing, but the sound below plays
    // for each steal.
    if (Gui::AnimationStoryInstance* story =
            mSetup.mGui ? mSetup.mGui->getAnimationStoryInstance(kStealNoticeStory) : nullptr;
        story && !story->isActive()) {
        story->setLayout(&mSetup.mLayout);
        story->setEffectiveTotalTime(kStealNotice_s);
        story->play(true, true);
    }
    playSound(kStealSound);
}

void HudBaserunning::onSubstitutionMade(const SubstitutionMade& event)
{
    // A pinch runner takes over the icon of the runner he replaces, and his base's meter.
    if (event.role == kPinchRunner) {
        RunnerIcon* icon = event.change.outgoingSim ? findActiveIcon(event.change.outgoingSim) : nullptr;
        // The icon has to change hands here, because update and the other handlers look runners up
        // by this pointer and would no longer find the new man. Colour, scale and selection carry
        // over.
        if (icon)
            icon->mRunner = event.change.incomingSim;
        const RunnerRecord* record =
            mSetup.mMatch && icon ? mSetup.mMatch->findRunner(event.change.incomingSim) : nullptr;
        // Only a runner standing on first, second or third has a meter to refresh. The added 1
        // turns the BaseId into the base number refreshSpeed counts from 1.
        if (record && record->onBase && record->base >= BaseId::First && record->base <= BaseId::Third)
            refreshSpeed(int32_t(record->base) + 1);
    } else if (event.role == kDefensiveChange) {
        // A new catcher's arm; any other fielder leaves the reading as it was.
        refreshCatcherArm();
    }
}

// Drops the command and all selections between plays while runners keep their icons. Free icons
// are reset but not placed, as they are not drawn and placing happens when a runner takes one.
void HudBaserunning::newPlay()
{
    setCommand(Command::None);
    for (RunnerIcon& icon : mIcons) {
        icon.mSelected = false;
        icon.mColour = runnerDefaultColour();
        icon.mScale = Vector3(1.0f);
        if (icon.mActive)
            placeIcon(icon);
    }
    mFirstSelection = true;
}

void HudBaserunning::stopCommandSounds()
{
    if (mCommand != Command::None && mSetup.mSounds) {
        mSetup.mSounds->stop(kAdvanceSound);
        mSetup.mSounds->stop(kReturnSound);
    }
}

void HudBaserunning::pause()
{
    stopCommandSounds();
    // Resetting the command as well as its sound means that the same command sent after the pause
    // counts as a change and starts its sound again.
    mCommand = Command::None;
    for (CommandIcon& icon : mCommandIcons)
        icon.mShown = false;
}

void HudBaserunning::update(float dt)
{
    // Arrows are decided afresh each frame, so a runner who has stopped, or whose record is gone,
    // loses his without a separate event.
    for (RunnerIcon& icon : mIcons)
        icon.mArrowShown = false;
    for (RunnerIcon& icon : mIcons) {
        if (!icon.mActive || !icon.mRunner)
            continue;
        const RunnerRecord* record = mSetup.mMatch ? mSetup.mMatch->findRunner(icon.mRunner) : nullptr;
        // Without a record the icon stays at its last position and is still placed.
        if (record) {
            icon.mPosition = Vector3(record->position, 0.0f);
            const RunIntention& intention = record->intention;
            // A runner on a base rests while his target is below 4, so one on first with target 2
            // shows no arrow until he leaves the bag. Target 4 is home, and a runner on third
            // making for it hops and gets the arrow at once. Off base, any intention that is not
            // empty does the same.
            if ((record->onBase && intention.target < 4) || intention.isEmpty()) {
                icon.mBounce.rest();
            } else {
                // Steps of 0.1 s give heights 0.325, 0.4 and 0.225; the fourth would be -0.2, so
                // the hop starts over from 0.
                icon.mBounce.advance(dt);
                icon.mArrowShown = true;
                placeArrow(icon, intention.target);
            }
        }
        placeIcon(icon);
    }
    for (Base& base : mBases) {
        if (base.mFlashLeft_s <= 0.0f)
            continue;
        base.mFlashLeft_s -= dt;
        // The base is put back once, on the frame its time runs out; after that the test above
        // skips it.
        if (base.mFlashLeft_s <= 0.0f) {
            base.mFlashLeft_s = 0.0f;
            placeNode(base.mNode, base.mRest);
        }
    }
    // Only the advance and return icons spin, in opposite directions; the stop icon stands still.
    // The turn is added to the node's own matrix on the right, so each icon revolves about its own
    // z axis in place and goes on turning while hidden.
    for (uint32_t i = 0; i < 2; ++i) {
        PNode* node = mCommandIcons[i].mNode;
        if (!node)
            continue;
        const float turn = (i == 0 ? kSpin : -kSpin) * dt;
        placeNode(node, node->getLocalMatrix().toMatrix4() * Matrix4::rotationZ(turn));
    }
}

void HudBaserunning::playSound(int32_t index)
{
    if (mSetup.mSounds)
        mSetup.mSounds->play(index);
}

} // namespace Vornak::dov
