#include "game/application/HarvoViewport.h"

#include <cmath>

#include "application/ApplicationAccess.h"
#include "game/ObjectIterators.h"
#include "engine/core/world/PWorld.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/PLight.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PRenderTarget.h"
#include "engine/rendering/PSceneRenderPassType.h"
#include "engine/rendering/PVisibilityJobSet.h"
#include "engine/scene/PCamera.h"
#include "game/application/Harvo.h"

namespace Vornak::Application {

using Plinth::PResult;
using Plinth::PRendering::PRenderer;
using namespace Vectormath::Scalar::Aos;

namespace {

constexpr uint32_t kSmallestShadowMap = 256;
constexpr uint32_t kLargestShadowMap = 4096;

// Display flags the viewport reads.
constexpr uint32_t kDrawOpaque = 0;
constexpr uint32_t kDrawTransparent = 1;
constexpr uint32_t kDrawShadowMeshes = 6;

bool displayFlag(uint32_t index) { return getGameDisplayFlags()[index] != 0; }

} // namespace

uint32_t readShadowMapSide(const Config& config)
{
    const double side = std::trunc(readNumber(config.getValue("shadowres")));
    // As an unsigned value a negative side is larger than any other.
    if (side < 0.0 || side > double(kLargestShadowMap))
        return kLargestShadowMap;
    return side < double(kSmallestShadowMap) ? kSmallestShadowMap : uint32_t(side);
}

void prepareCameraView(Plinth::PCamera& camera)
{
    if (camera.m_localToWorldMatrix) {
        Matrix4 view;
        Plinth::inverseAffineMatrix4(view, camera.m_localToWorldMatrix->getMatrix4());
        camera.m_viewMatrix = Plinth::PMatrix4x3(view);
    }
    camera.m_viewProjectionMatrix = camera.m_projectionMatrix * camera.m_viewMatrix.toMatrix4();
}

HarvoViewport::HarvoViewport(Harvo* application)
    : Viewport(application), mApplication(application), mWorld(&application->getWorld())
{
}

HarvoViewport::~HarvoViewport()
{
    // The passes borrow the shadow map, which goes with the cluster.
    mShadowPass.m_shadowMapTargets.resize(0);
    mSecondShadowPass.m_shadowMapTargets.resize(0);
    mRenderCluster.deleteAllInstancesInChain();
}

PResult HarvoViewport::createShadowMap(uint32_t side)
{
    mShadowMap = Plinth::PRendering::createSquareDepthRenderTarget(mRenderCluster, side);
    return mShadowMap ? Plinth::PE_OK : Plinth::PE_OUT_OF_MEMORY;
}

PResult HarvoViewport::initialize()
{
    if (const PResult result = createShadowMap(readShadowMapSide(mApplication->getConfig())); result != Plinth::PE_OK)
        return result;
    mWorld->addCluster(mRenderCluster);
    for (Plinth::PRendering::PShadowRenderer* pass : {static_cast<Plinth::PRendering::PShadowRenderer*>(&mShadowPass),
                                                       &mSecondShadowPass}) {
        if (const PResult result = pass->m_shadowMapTargets.resize(1); result != Plinth::PE_OK)
            return result;
        pass->m_shadowMapTargets[0] = mShadowMap;
    }
    return Viewport::initialize();
}

PResult HarvoViewport::release()
{
    mShadowPass.m_shadowMapTargets.resize(0);
    mRenderCluster.deleteAllInstancesInChain();
    mShadowMap = nullptr;
    return Plinth::PE_OK;
}

PResult HarvoViewport::onResize()
{
    m_renderer->flushCommands();
    const uint32_t side = readShadowMapSide(mApplication->getConfig());
    uint32_t width = 0;
    uint32_t height = 0;
    if (mShadowMap && mShadowMap->getSize(width, height) == Plinth::PE_OK && width != side) {
        if (const PResult result = mShadowMap->releaseViews(); result != Plinth::PE_OK)
            return result;
        auto* texture = static_cast<Plinth::PRendering::PTexture2D*>(mShadowMap->getTexture());
        if (const PResult result = texture->setDimensions(side, side, texture->m_format, 0); result != Plinth::PE_OK)
            return result;
    }
    return Viewport::onResize();
}

void HarvoViewport::setUpLights(const Plinth::PWorld& scene)
{
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    const Plinth::PRendering::PLightType* ambient =
        &Plinth::PRendering::PLightType::getBuiltIn(Plinth::PRendering::PLightType::BuiltIn::Ambient);
    uint32_t count = 0;
    for (Game::WorldObjectIterator<Plinth::PRendering::PLight> it(scene); it; it.next()) {
        Plinth::PRendering::PLight* light = it.get();
        if (light->m_lightType == ambient) {
            context.m_ambientColor[0] = light->m_color.getX();
            context.m_ambientColor[1] = light->m_color.getY();
            context.m_ambientColor[2] = light->m_color.getZ();
            continue;
        }
        if (count >= mLights.getCount() && mLights.resize(count + 1) != Plinth::PE_OK)
            break;
        mLights[count++] = light;
    }
    m_renderer->setLights(mLights.getElements(), count);
}

PResult HarvoViewport::clearShadowMap()
{
    PRenderer& renderer = *m_renderer;
    const Plinth::PRendering::PRenderTargetBinding shadowMap(mShadowMap, 0);
    for (const PResult result : {renderer.setClearDepth(1.0f), renderer.setRenderTarget(nullptr, 0),
                                 renderer.setDepthRenderTarget(&shadowMap), renderer.beginScene(PRenderer::kClearDepth),
                                 renderer.endScene(), renderer.setDepthRenderTarget(nullptr)}) {
        if (result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

PResult HarvoViewport::gatherVisible(const Plinth::PWorld& scene, const Plinth::PCamera& camera, uint32_t& count)
{
    count = 0;
    Plinth::PRendering::PVisibilityJobSet jobs(camera, 0);
    if (const PResult result = jobs.addWorldBounds(scene); result != Plinth::PE_OK)
        return result;
    const uint32_t found = jobs.waitForJobs();
    if (found > mVisible.getCount()) {
        if (const PResult result = mVisible.resize(found); result != Plinth::PE_OK)
            return result;
    }
    if (Plinth::PRendering::PMeshInstance** end = jobs.gatherSorted(mVisible.getElements()))
        count = uint32_t(end - mVisible.getElements());
    return Plinth::PE_OK;
}

PResult HarvoViewport::renderPhase(const char* phase, uint32_t visibleCount)
{
    m_renderer->setCurrentPassType(Plinth::PRendering::PSceneRenderPassType::findOrCreate(phase));
    Plinth::PRendering::PMeshInstance* const* first = mVisible.getElements();
    return m_renderer->renderMeshInstances(first, first + visibleCount, nullptr, 0, nullptr);
}

Plinth::PCameraProjection* HarvoViewport::selectScene(const Plinth::PWorld*& scene) const
{
    Game::World& world = mApplication->getGameWorld();
    scene = mWorld;
    if (world.getLoadingScreenClusters().getCount() == 0)
        return mApplication->getActiveCamera();
    scene = &world.getLoadingScreenWorld();
    for (Game::WorldObjectIterator<Plinth::PGameplay::PCameraControllerComponent> it(*scene); it; it.next()) {
        if (it->m_isMainCamera && it->m_camera)
            return it->m_camera;
    }
    return mApplication->getActiveCamera();
}

PResult HarvoViewport::render()
{
    const Plinth::PWorld* scene = nullptr;
    Plinth::PCameraProjection* camera = selectScene(scene);
    setUpLights(*scene);
    if (const PResult result = Viewport::render(); result != Plinth::PE_OK)
        return result;
    if (m_width == 0 || m_height == 0)
        return Plinth::PE_OK;
    camera->m_aspect = float(m_width) / float(m_height);
    camera->updateProjection();
    prepareCameraView(*camera);
    PRenderer& renderer = *m_renderer;
    renderer.setCamera(*camera);

    // Shadow casting needs the shadow renderers; until then the map only stays clear.
    if (!displayFlag(kDrawShadowMeshes)) {
        if (const PResult result = clearShadowMap(); result != Plinth::PE_OK)
            return result;
    }

    uint32_t visibleCount = 0;
    if (const PResult result = gatherVisible(*scene, *camera, visibleCount); result != Plinth::PE_OK)
        return result;

    const float* clear = mApplication->getClearColour();
    for (const PResult result :
         {renderer.setClearDepth(1.0f), renderer.setClearColor(clear[0], clear[1], clear[2], clear[3])}) {
        if (result != Plinth::PE_OK)
            return result;
    }
    // Without a post-effect manager to draw the background the scene clears colour as well.
    if (const PResult result = renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth);
        result != Plinth::PE_OK)
        return result;
    if (displayFlag(kDrawOpaque)) {
        if (const PResult result = renderPhase("Opaque", visibleCount); result != Plinth::PE_OK)
            return result;
    }
    if (displayFlag(kDrawTransparent)) {
        if (const PResult result = renderPhase("Transparent", visibleCount); result != Plinth::PE_OK)
            return result;
    }
    if (const PResult result = renderer.endScene(); result != Plinth::PE_OK)
        return result;
    return postRender();
}

} // namespace Vornak::Application
