#pragma once
// CEGUI's geometry buffer: its vertices split into batches by material (a change of texture or
// shader starts a batch), each drawn as one engine mesh instance whose vertices come from a GUI
// dynamic mesh. Storage and engine objects are kept from frame to frame: reset keeps everything,
// storage only grows, and a batch's engine objects are remade only when its storage grew. A batch
// that fails to draw is reported, once per code in the buffer's life ("GUI draw failed with
// error: ..."), and the other batches are drawn all the same.
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Quaternion.h>
#include <CEGUI/Rect.h>
#include <CEGUI/Vector.h>
#include <CEGUI/Vertex.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/diagnostics/PFailedStep.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMaterialSet.h"

namespace Plinth::PRendering {
class PEffectVariant;
class PMaterial;
} // namespace Plinth::PRendering

namespace Vornak::Gui {

class RenderShaderEffect;
class Renderer;
class Texture;

class GeometryBuffer : public CEGUI::GeometryBuffer, public Plinth::PMemoryBase {
public:
    // A batch's engine objects (mesh, instance, dynamic mesh and its instance).
    struct BatchObjects;
    struct Batch {
        Batch();
        ~Batch();
        Batch(Batch&&) noexcept;
        Batch& operator=(Batch&&) noexcept;

        uint32_t mMaterialIndex = 0;
        // Its size is the most vertices the batch has held; the first mVertexCount are current.
        std::vector<CEGUI::Vertex> mVertices;
        uint32_t mVertexCount = 0;
        // The engine objects must be remade before the next draw.
        bool mDirty = true;
        std::unique_ptr<BatchObjects> mObjects;
    };

    explicit GeometryBuffer(Renderer& owner);
    ~GeometryBuffer() override;
    GeometryBuffer(const GeometryBuffer&) = delete;
    GeometryBuffer& operator=(const GeometryBuffer&) = delete;

    void draw() const override;
    // Translation, rotation and pivot make the one world matrix of every batch: move by minus the
    // pivot, rotate, move by the pivot plus the translation.
    void setTranslation(const CEGUI::Vector3f& translation) override;
    void setRotation(const CEGUI::Quaternion& rotation) override;
    void setPivot(const CEGUI::Vector3f& pivot) override;
    // Each edge rounded to a whole pixel (halves away from zero), then raised to 0.
    void setClippingRegion(const CEGUI::Rectf& region) override;
    void appendVertex(const CEGUI::Vertex& vertex) override;
    void appendGeometry(const CEGUI::Vertex* vertices, CEGUI::uint count) override;
    void setActiveTexture(CEGUI::Texture* texture) override;
    void reset() override;
    // reset, and the vertex storage freed (the next append regrows it and remakes the batch).
    void resetAndRelease();
    CEGUI::Texture* getActiveTexture() const override;
    CEGUI::uint getVertexCount() const override { return mVertexCount; }
    // The materials used so far.
    CEGUI::uint getBatchCount() const override { return CEGUI::uint(mMaterials.getMaterialCount()); }
    // Only an effect standing for a shader effect with a shader changes the shader; null goes back
    // to the default GUI shader. Either way the active texture's material follows the shader.
    void setRenderEffect(CEGUI::RenderEffect* effect) override;
    CEGUI::RenderEffect* getRenderEffect() override;
    void setClippingActive(bool active) override { mClippingActive = active; }
    bool isClippingActive() const override { return mClippingActive; }

    // The active texture's material for the current shader; null without a texture.
    Plinth::PRendering::PMaterial* getMaterial();
    const CEGUI::Rectf& getClippingRegion() const { return mClippingRegion; }
    const std::vector<Batch>& getBatches() const { return mBatches; }
    uint32_t getBatchesInUse() const { return mBatchesInUse; }
    uint32_t getCurrentBatchIndex() const { return mCurrentBatch; }
    Plinth::PRendering::PEffectVariant* getShader() const { return mShader; }
    const Plinth::PWorldMatrix& getTransform() const { return mTransform; }
    const Plinth::PGeometry::PMaterialSet& getMaterials() const { return mMaterials; }

private:
    void updateTransform();
    // The material of the active texture joins the list; a change of material starts a batch.
    void selectMaterial();
    // False when an engine object cannot be made: the batch stays dirty and is tried again.
    bool build(Batch& batch) const;
    // In draws of at most verticesPerDraw vertices each, inside the clipping region while clipping
    // is active, the scissor rectangle given back afterwards. The first failure of these steps; a
    // batch whose clipping cannot be set is not drawn.
    Plinth::PResult drawBatch(Batch& batch) const;
    // A draw's vertices travel in one part of the engine renderer's data area, which also holds the
    // draw's parameters: they get half of it, in whole triangles.
    uint32_t verticesPerDraw() const;

    Renderer& mOwner;
    Texture* mActiveTexture = nullptr;
    uint32_t mCurrentMaterial = 0;
    uint32_t mCurrentBatch = 0;
    uint32_t mVertexCount = 0;
    CEGUI::Rectf mClippingRegion{0.0f, 0.0f, 0.0f, 0.0f};
    bool mClippingActive = true;
    Plinth::PRendering::PEffectVariant* mShader = nullptr;
    RenderShaderEffect* mRenderEffect = nullptr;
    // Batches in use come first; records past them keep their storage for reuse.
    mutable std::vector<Batch> mBatches;
    uint32_t mBatchesInUse = 0;
    Plinth::PGeometry::PMaterialSet mMaterials;
    CEGUI::Vector3f mTranslation{0.0f, 0.0f, 0.0f};
    CEGUI::Quaternion mRotation = CEGUI::Quaternion::IDENTITY;
    CEGUI::Vector3f mPivot{0.0f, 0.0f, 0.0f};
    Plinth::PWorldMatrix mTransform;
    mutable Plinth::PFailureLatch mDrawFailures;
};

} // namespace Vornak::Gui
