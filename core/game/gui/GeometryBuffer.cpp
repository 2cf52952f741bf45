/*
 * Collects CEGUI's vertices into batches and draws each through an engine mesh instance. Choosing
 * a texture or effect selects a material, a change of material opens the next batch, and appended
 * vertices go to the current one. Engine objects are built only at draw time, when a batch has
 * outgrown those it had. A reset empties the batches but keeps their storage and objects for
 * refilling. The instances point at this buffer's own transform and material list, so changes to
 * either need no rebuild.
 */
#include "game/gui/GeometryBuffer.h"

#include <CEGUI/RenderEffectManager.h>

#include <algorithm>
#include <cmath>

#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "game/gui/GuiDynamicMesh.h"
#include "game/gui/Renderer.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/Texture.h"

namespace Vornak::Gui {

// Compares sizes only; the order of the fields has to agree as well, since drawBatch reinterprets
// the array.
static_assert(sizeof(CEGUI::Vertex) == sizeof(GuiVertexRecord), "the dynamic mesh reads CEGUI's vertices as they are");

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

// The members point at one another, so the object has to stay at one address; batches hold it by
// pointer and can move freely. mInstance is declared last and therefore destroyed first, while the
// mesh and dynamic instance it refers to still exist.
struct GeometryBuffer::BatchObjects {
    explicit BatchObjects(uint32_t capacity)
    {
        mDynamicMesh.configureStreams(capacity);
    }

    Plinth::PGeometry::PMesh mMesh;
    GuiDynamicMesh mDynamicMesh;
    GuiDynamicMeshInstance mDynamicInstance{&mDynamicMesh};
    std::unique_ptr<Plinth::PRendering::PMeshInstance> mInstance;
};

// Defaulted here because BatchObjects is a complete type only from this point on.
GeometryBuffer::Batch::Batch() = default;
GeometryBuffer::Batch::~Batch() = default;
GeometryBuffer::Batch::Batch(Batch&&) noexcept = default;
GeometryBuffer::Batch& GeometryBuffer::Batch::operator=(Batch&&) noexcept = default;

namespace {

// Halves away from zero, then nothing below 0.
float roundEdge(float value)
{
    // 10.4 gives 10 and 10.5 gives 11; -3.5 gives -4, which the next line raises to 0.
    const float rounded = std::trunc(value > 0.0f ? value + 0.5f : value - 0.5f);
    return rounded > 0.0f ? rounded : 0.0f;
}

// Converting a negative float to an unsigned integer is undefined, so such values become 0 first.
uint32_t positive(float value)
{
    return value > 0.0f ? uint32_t(value) : 0u;
}

} // namespace

GeometryBuffer::GeometryBuffer(Renderer& owner) : mOwner(owner) {}

GeometryBuffer::~GeometryBuffer()
{
    // The batches' engine objects may still be read by recorded draws.
    if (std::any_of(mBatches.begin(), mBatches.end(), [](const Batch& batch) { return batch.mObjects != nullptr; }))
        mOwner.flushRendering();
    if (mRenderEffect) {
        // The manager may already be gone when CEGUI shuts down, and there is then nothing to hand
        // the effect back to.
        if (CEGUI::RenderEffectManager* manager = CEGUI::RenderEffectManager::getSingletonPtr()) {
            try {
                manager->destroy(*mRenderEffect);
            } catch (const CEGUI::Exception&) {
                // CEGUI released it already.
            }
        }
    }
}

void GeometryBuffer::setTranslation(const CEGUI::Vector3f& translation)
{
    mTranslation = translation;
    updateTransform();
}

void GeometryBuffer::setRotation(const CEGUI::Quaternion& rotation)
{
    mRotation = rotation;
    updateTransform();
}

void GeometryBuffer::setPivot(const CEGUI::Vector3f& pivot)
{
    mPivot = pivot;
    updateTransform();
}

void GeometryBuffer::updateTransform()
{
    const Vector3 pivot(mPivot.d_x, mPivot.d_y, mPivot.d_z);
    const Vector3 translation(mTranslation.d_x, mTranslation.d_y, mTranslation.d_z);
    // The scalar part w goes last here.
    const Quat rotation(mRotation.d_x, mRotation.d_y, mRotation.d_z, mRotation.d_w);
    const Matrix3 unrotated(Quat::identity());
    // Read from right to left: the pivot moves to the origin, the rotation applies, then pivot and
    // translation are added. With pivot (50, 20, 0) and translation (100, 0, 0), the pivot point
    // lands on (150, 20, 0) whatever the rotation.
    mTransform.setMatrix(Matrix4(Matrix3(rotation), pivot + translation) * Matrix4(unrotated, -pivot));
}

void GeometryBuffer::setClippingRegion(const CEGUI::Rectf& region)
{
    mClippingRegion = CEGUI::Rectf(roundEdge(region.left()), roundEdge(region.top()), roundEdge(region.right()),
                                   roundEdge(region.bottom()));
}

void GeometryBuffer::appendVertex(const CEGUI::Vertex& vertex)
{
    appendGeometry(&vertex, 1);
}

void GeometryBuffer::appendGeometry(const CEGUI::Vertex* vertices, CEGUI::uint count)
{
    // Selecting a material only advances the index; the batch itself is created once vertices
    // arrive.
    if (mCurrentBatch >= mBatches.size())
        mBatches.resize(mCurrentBatch + 1);
    mBatchesInUse = std::max(mBatchesInUse, mCurrentBatch + 1);
    Batch& batch = mBatches[mCurrentBatch];
    batch.mMaterialIndex = mCurrentMaterial;
    const size_t needed = size_t(batch.mVertexCount) + count;
    // The vector's size is the largest fill so far, mVertexCount the part in use. A batch that
    // held 12 vertices and is refilled with 6 keeps its objects; growing to 18 makes it dirty.
    if (needed > batch.mVertices.size()) {
        // The dynamic mesh was set up for the old size.
        batch.mVertices.resize(needed);
        batch.mDirty = true;
    }
    std::copy(vertices, vertices + count, batch.mVertices.begin() + batch.mVertexCount);
    batch.mVertexCount += count;
    mVertexCount += count;
}

void GeometryBuffer::setActiveTexture(CEGUI::Texture* texture)
{
    if (!mShader)
        mShader = mOwner.getDefaultShader();
    mActiveTexture = static_cast<Texture*>(texture);
    selectMaterial();
}

void GeometryBuffer::selectMaterial()
{
    Plinth::PRendering::PMaterial* material = getMaterial();
    if (!material)
        return;
    auto& list = mMaterials.m_materials;
    uint32_t index = 0;
    // The list only grows, even across resets, so the indices stored in batches stay valid.
    while (index < list.getCount() && list[index] != material)
        ++index;
    if (index == list.getCount()) {
        if (list.resize(index + 1) != Plinth::PE_OK)
            return;
        list[index] = material;
    }
    // Returning to an earlier material still opens a new batch, which preserves the drawing order:
    // materials 0, 1, 0 fill batches 0, 1 and 2.
    if (index != mCurrentMaterial)
        ++mCurrentBatch;
    mCurrentMaterial = index;
}

Plinth::PRendering::PMaterial* GeometryBuffer::getMaterial()
{
    // Without any shader (reported once by the renderer) there is no material to ask for.
    return mActiveTexture && mShader ? mActiveTexture->getMaterial(mShader) : nullptr;
}

// mBatchesInUse stays as it is; batches not refilled have no vertices and are skipped by draw.
void GeometryBuffer::reset()
{
    for (Batch& batch : mBatches)
        batch.mVertexCount = 0;
    mCurrentMaterial = 0;
    mCurrentBatch = 0;
    mVertexCount = 0;
}

void GeometryBuffer::resetAndRelease()
{
    reset();
    // Swapping with an empty vector gives the memory back, which clear would not do. The next
    // append then grows from 0 and has the objects rebuilt.
    for (Batch& batch : mBatches)
        std::vector<CEGUI::Vertex>().swap(batch.mVertices);
}

CEGUI::Texture* GeometryBuffer::getActiveTexture() const
{
    return mActiveTexture;
}

void GeometryBuffer::setRenderEffect(CEGUI::RenderEffect* effect)
{
    if (effect) {
        auto* shaderEffect = dynamic_cast<RenderShaderEffect*>(effect);
        // An effect of another kind, or one without a shader, is ignored and the previous effect
        // stays.
        if (!shaderEffect || !shaderEffect->getShader())
            return;
        mRenderEffect = shaderEffect;
        mShader = shaderEffect->getShader();
    } else {
        mRenderEffect = nullptr;
        mShader = mOwner.getDefaultShader();
    }
    // Later vertices take the material of the new shader; clearing undoes setting.
    if (mActiveTexture)
        setActiveTexture(mActiveTexture);
}

CEGUI::RenderEffect* GeometryBuffer::getRenderEffect()
{
    return mRenderEffect;
}

bool GeometryBuffer::build(Batch& batch) const
{
    // Recorded draws may still read the old objects, so they are flushed before these are freed.
    if (batch.mObjects)
        mOwner.flushRendering();
    batch.mObjects.reset();
    // No piece exceeds verticesPerDraw, so the streams need no more room than that, however large
    // the batch.
    auto objects = std::make_unique<BatchObjects>(std::min(uint32_t(batch.mVertices.size()), verticesPerDraw()));
    Plinth::PGeometry::PMesh& mesh = objects->mMesh;
    if (mesh.m_meshSegments.resize(1) != Plinth::PE_OK)
        return false;
    mesh.m_meshSegments[0].m_primitiveType = Plinth::PGeometry::PE_PRIMITIVE_TRIANGLELIST;
    mesh.m_meshSegments[0].m_materialIndex = batch.mMaterialIndex;
    objects->mDynamicMesh.m_mesh = &mesh;
    objects->mInstance = std::make_unique<Plinth::PRendering::PMeshInstance>(mesh);
    Plinth::PRendering::PMeshInstance& instance = *objects->mInstance;
    // Points into this buffer, which therefore has to outlive the instance and keep its address.
    instance.m_localToWorldMatrix = const_cast<Plinth::PWorldMatrix*>(&mTransform);
    instance.m_materialSet = const_cast<Plinth::PGeometry::PMaterialSet*>(&mMaterials);
    instance.m_dynamicMeshInstance = &objects->mDynamicInstance;
    batch.mObjects = std::move(objects);
    return true;
}

void GeometryBuffer::draw() const
{
    for (uint32_t i = 0; i < mBatchesInUse; ++i) {
        Batch& batch = mBatches[i];
        // Batch 0 stays empty when the first material selected after a reset is not number 0.
        if (batch.mVertexCount == 0)
            continue;
        // A batch whose objects could not be made is skipped and tried again at its next draw.
        if (batch.mDirty) {
            if (!build(batch))
                continue;
            batch.mDirty = false;
        }
        // CEGUI draws on whatever a buffer answers: a failure is reported, and the next batch drawn.
        mDrawFailures.report(drawBatch(batch), "GUI draw");
    }
}

Plinth::PResult GeometryBuffer::drawBatch(Batch& batch) const
{
    Plinth::PRendering::PRenderer& renderer = mOwner.getEngineRenderer();
    BatchObjects& objects = *batch.mObjects;
    // A refilled batch may serve another material without being dirty, so the index is written at
    // every draw.
    objects.mMesh.m_meshSegments[0].m_materialIndex = batch.mMaterialIndex;

    uint32_t saved[4];
    renderer.getScissorRect(saved[0], saved[1], saved[2], saved[3]);
    if (mClippingActive) {
        // A target that is not inverted counts from the bottom: with a saved height of 600 and a
        // region from 100 to 200, the top is 600 - 200 = 400 and the height 100.
        const float top = mOwner.isTargetInverted() ? mClippingRegion.top() : float(saved[3]) - mClippingRegion.bottom();
        const uint32_t width = uint32_t(mClippingRegion.right() - mClippingRegion.left());
        const uint32_t height = uint32_t(mClippingRegion.bottom() - mClippingRegion.top());
        // Unclipped, the batch would draw over what its region hides: it is not drawn at all.
        if (const Plinth::PResult result =
                renderer.setScissorRect(positive(mClippingRegion.left()), positive(top), width, height);
            result != Plinth::PE_OK)
            return result;
    }
    const Plinth::PRendering::PMaterialSelectorMaterialSet selector(&mMaterials);
    // Each draw copies its vertices as it is recorded, so one mesh instance serves every piece; a
    // piece that fails leaves the others drawn.
    const uint32_t most = verticesPerDraw();
    const auto* records = reinterpret_cast<const GuiVertexRecord*>(batch.mVertices.data());
    Plinth::PResult result = Plinth::PE_OK;
    // With 300 vertices per draw, a batch of 750 goes out as 300, 300 and 150.
    for (uint32_t first = 0; first < batch.mVertexCount; first += most) {
        objects.mDynamicInstance.mVertices = records + first;
        objects.mDynamicInstance.mVertexCount = std::min(most, batch.mVertexCount - first);
        const Plinth::PResult drawn = renderer.renderMeshInstance(*objects.mInstance, &selector, nullptr, 0);
        // The first failure is the one reported; later pieces do not overwrite it.
        if (result == Plinth::PE_OK)
            result = drawn;
    }
    // Runs after failed pieces too, so the clipping does not leak into later draws.
    const Plinth::PResult restored = renderer.setScissorRect(saved[0], saved[1], saved[2], saved[3]);
    return result != Plinth::PE_OK ? result : restored;
}

uint32_t GeometryBuffer::verticesPerDraw() const
{
    const uint32_t share = mOwner.getEngineRenderer().getDataPartSize() / 2;
    // Rounds down to whole triangles, so no piece splits one: room for 1000 records gives 333 * 3
    // = 999. The minimum of 3 keeps the step in drawBatch above 0, without which its loop would
    // not end.
    return std::max(share / uint32_t(sizeof(GuiVertexRecord)) / 3 * 3, 3u);
}

} // namespace Vornak::Gui
