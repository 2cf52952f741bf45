/*
 * Puts one shared texture between the GUI layouts that draw into it and the mesh material that
 * shows it. Creating makes the texture, attaches the layouts, then finds the mesh and swaps the
 * texture into its material, remembering what was bound there. Every failure along that path
 * unwinds through the same release that ends normal use. Resizing keeps the texture object and
 * changes only its size and device data, so the material's binding stands. The mesh found at
 * creation also serves the visibility test.
 */
#include "game/hud/jumbotron/JumbotronScreen.h"

#include <algorithm>
#include <bit>

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/hierarchy/PFrustumPlanes.h"
#include "game/graphics/MaterialParameters.h"
#include "game/gui/Layout.h"

namespace Vornak::dov {

using Plinth::PResult;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PTexture2D;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// The screen's mesh instance: the one the named actor lists.
PMeshInstance* findScreenMesh()
{
    const Plinth::PComponent* components = Application::findNamedActorComponents(JumbotronScreen::kActorName);
    const Plinth::PEntity* entity = components ? components->getEntity() : nullptr;
    if (!entity)
        return nullptr;
    const Plinth::PTypedObject listed = entity->getComponent(Plinth::PInstancesComponent::getInstancesClass());
    auto* instances = static_cast<Plinth::PInstancesComponent*>(listed.m_object);
    if (!instances)
        return nullptr;
    // The actor may list instances of other types; this asks for one by the mesh instance's class
    // descriptor, which is what makes the cast below valid.
    const Plinth::PTypedObject mesh =
        instances->getInstanceOfType(&Plinth::getClassDescriptorFor<PMeshInstance>());
    return static_cast<PMeshInstance*>(mesh.m_object);
}

Plinth::PRendering::PMaterial* firstMaterial(const PMeshInstance& mesh)
{
    const Plinth::PGeometry::PMaterialSet& set = mesh.getMaterialSet();
    return set.getMaterialCount() > 0 ? set.getMaterial(0) : nullptr;
}

// Some corner of the box lies on the inner side of every plane.
bool boxMeetsPlanes(const Plinth::PHierarchy::PFrustumPlanes& planes, const Vector3& minimum, const Vector3& maximum)
{
    for (const Vectormath::Scalar::Aos::Vector4& plane : planes.m_planes) {
        // Testing one corner per plane is enough: the one furthest along the plane's normal. With
        // normal (1, 0, 0), w = -5 and a box from x = 2 to 4, it picks 4, and 4 - 5 = -1 puts the
        // whole box outside. A box beyond a frustum edge can still pass every plane, so the answer
        // errs towards visible.
        const Vector3 furthest(plane.getX() > 0.0f ? maximum.getX() : minimum.getX(),
                               plane.getY() > 0.0f ? maximum.getY() : minimum.getY(),
                               plane.getZ() > 0.0f ? maximum.getZ() : minimum.getZ());
        if (dot(plane.getXYZ(), furthest) + plane.getW() < 0.0f)
            return false;
    }
    return true;
}

} // namespace

// A virtual call from a destructor runs this class's version, never a derived override.
JumbotronScreen::~JumbotronScreen() { release(); }

uint32_t JumbotronScreen::mipLevelsFor(uint32_t width, uint32_t height)
{
    // The bit width of the longer side counts the halvings down to one texel: 64 x 64 gives 7,
    // while 1280 x 720 gives 11, cut to 8. The 1 in the list gives a 0 x 0 size one level.
    const uint32_t levels = uint32_t(std::bit_width(std::max({width, height, 1u})));
    return std::min(levels, kMostMipLevels);
}

PResult JumbotronScreen::create(const Plinth::PSharray<Gui::Layout*>& layouts, uint32_t width, uint32_t height)
{
    release();
    mLayouts.clear();
    for (uint32_t i = 0; i < layouts.getCount(); ++i)
        mLayouts.push_back(layouts[i]);
    // The cluster holds the texture, and release deletes it there; mTexture only points at it.
    mTexture = static_cast<PTexture2D*>(
        static_cast<Plinth::PBase*>(mCluster.create(1, Plinth::getClassDescriptorFor<PTexture2D>())));
    // The last argument leaves out the base level: 256 x 144 has 8 levels, so 7 is passed.
    if (!mTexture || mTexture->setDimensions(width, height,
                                             Plinth::PRendering::PTextureFormatBase::findStaticFormat("RGBA8"),
                                             mipLevelsFor(width, height) - 1) != Plinth::PE_OK) {
        release();
        return Plinth::PE_OUT_OF_MEMORY;
    }
    if (const PResult attached = attachLayouts(); attached != Plinth::PE_OK) {
        release();
        return attached;
    }
    mMesh = findScreenMesh();
    Plinth::PRendering::PMaterial* material = mMesh ? firstMaterial(*mMesh) : nullptr;
    const auto* bound = material ? Graphics::textureParameter(*material, kTextureParameter) : nullptr;
    if (!bound) {
        release();
        return Plinth::PE_NOT_FOUND;
    }
    // What the material read before, kept before the binding overwrites it.
    PTexture2D* const texture = bound->m_texture;
    Plinth::PRendering::PSamplerState* const sampler = bound->m_samplerState;
    if (Graphics::setShaderParameterTexture(*material, kTextureParameter, mTexture, sampler) != Plinth::PE_OK) {
        release();
        return Plinth::PE_NOT_FOUND;
    }
    // Set only once the binding has succeeded. On the earlier failures mMaterial is still null, so
    // release leaves the material's texture alone.
    mMaterial = material;
    mMaterialTexture = texture;
    mMaterialSampler = sampler;
    return Plinth::PE_OK;
}

PResult JumbotronScreen::attachLayouts()
{
    // A refusal stops here with the earlier layouts still attached; create then calls release,
    // which detaches the whole list.
    for (Gui::Layout* layout : mLayouts) {
        if (const PResult result = layout->renderToTexture(*mTexture); result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

void JumbotronScreen::detachLayouts()
{
    for (Gui::Layout* layout : mLayouts)
        layout->stopRenderToTexture();
}

void JumbotronScreen::resize(uint32_t width, uint32_t height)
{
    if (!mTexture || (mTexture->m_width == width && mTexture->m_height == height))
        return;
    // Draws already queued may still use the texture, so they finish before its device data goes.
    Plinth::PRendering::flushRenderThread();
    detachLayouts();
    if (mTexture->isCreated())
        mTexture->releasePlatformData();
    mTexture->setDimensions(width, height, mTexture->m_format, mipLevelsFor(width, height) - 1);
    attachLayouts();
}

bool JumbotronScreen::isInView() const
{
    const Application::Application* application = Application::getApplication();
    const Plinth::PCameraProjection* camera = application ? application->getActiveCamera() : nullptr;
    const Plinth::PRendering::PMeshInstanceBounds* bounds = mMesh ? mMesh->getBounds() : nullptr;
    // With no camera or no bounds, as before create, the screen counts as seen.
    if (!camera || !bounds)
        return true;
    Vector3 minimum(0.0f, 0.0f, 0.0f), maximum(0.0f, 0.0f, 0.0f);
    bounds->getWorldBounds(minimum, maximum);
    return boxMeetsPlanes(Plinth::PHierarchy::computeFrustumPlanes(camera->m_viewProjectionMatrix), minimum, maximum);
}

void JumbotronScreen::release()
{
    if (mTexture) {
        Plinth::PRendering::flushRenderThread();
        // The old texture goes back before the cluster deletes ours, or the material would keep a
        // dangling pointer. The material must therefore still exist when this runs.
        if (mMaterial)
            Graphics::setShaderParameterTexture(*mMaterial, kTextureParameter, mMaterialTexture, mMaterialSampler);
        detachLayouts();
        if (mTexture->isCreated())
            mTexture->releasePlatformData();
    }
    mLayouts.clear();
    mCluster.deleteAllInstances();
    // With this null, a repeated release, such as the destructor's, skips the whole block above.
    mTexture = nullptr;
    mMesh = nullptr;
    mMaterial = nullptr;
    mMaterialTexture = nullptr;
    mMaterialSampler = nullptr;
}

} // namespace Vornak::dov
