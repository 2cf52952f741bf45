#pragma once
// A bounded set of textured, rotatable quads drawn in one draw: each live sprite is one instance of
// a caller's quad mesh, its 48-byte record (PSpriteAttributes) an element of a per-instance stream.
// Callers hold stable ids; the live records stay packed in the first slots of the store (a removal
// moves the last record into the hole), ids map to slots through the index map, and free ids form
// a list threaded through the same map that ends at the capacity.
// Writers bracket changes with map and unmap; unmap uploads the live records, sorted back to front
// by depth when asked, into the next buffer of the instance block's ring. Game thread only.
// Every per-id call checks the id: beyond the capacity it is out of range, and an id whose slot
// does not hold it (never handed out, or removed) is not live; either is refused and changes nothing.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/sprite/PSpriteAttributes.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PGeometry {
class PDataBlockD3D11;
class PMesh;
} // namespace Plinth::PGeometry

namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
class PMeshInstanceBounds;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Plinth::PSprite {

class PSpriteCollection : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSpriteCollection);
    static void reflectRegister();

    // The script form of addSprite when the free list's head has its top bit set.
    static constexpr int kNoSpriteIdLeft = -2;

    PSpriteCollection() = default;
    // The cluster deletes the mesh instance and its bounds; mesh, material and texture are the caller's.
    ~PSpriteCollection();
    PSpriteCollection(const PSpriteCollection&) = delete;
    PSpriteCollection& operator=(const PSpriteCollection&) = delete;

    // Makes the collection drawable: capacity, material set, clamped linear sampler, texture
    // binding, and a mesh instance with its bounds in the cluster. Once initialised, PE_OK and
    // nothing changes. PE_INSUFFICIENT_INFORMATION for a missing mesh, texture or material;
    // PE_UNKNOWN_ERROR when the cluster cannot make the instance; else the failing step's code, with
    // what was built kept for another try.
    PResult initialize(PCluster& cluster, uint32_t maxSpriteCount, PRendering::PMaterial* material,
                       PRendering::PTexture2D* texture, PGeometry::PMesh* mesh, bool sort);
    // initialize for a collection a cluster brought, with its stored capacity, material, texture,
    // mesh and sort flag.
    PResult initializeLoaded(PCluster& cluster)
    {
        return initialize(cluster, m_maxSpriteCount, m_material, m_textureAtlas, m_mesh, m_sort);
    }
    // Resizes every per-sprite array to `count` and lays the instance stream out again. resetAll
    // frees every id; without it, growing appends the new ids to the free list and every live id
    // keeps its slot. A capacity below the live count, or one that would cut off a live id, is
    // refused (PE_OUT_OF_RANGE) and nothing changes.
    PResult setMaxSpriteCount(uint32_t count, bool resetAll);
    // Stores the texture (also when a later step fails) and writes it with the sampler into the
    // material's "TextureSampler": PE_UNKNOWN_ERROR without material or parameter,
    // PE_INVALID_ARGUMENT for a parameter that takes no 2D texture, PE_OUT_OF_RANGE for a slot
    // outside the buffer.
    PResult setTextureAtlas(PRendering::PTexture2D* texture);
    // The material of every sprite, also in the material set's first entry; the texture parameter
    // is not written again.
    void setMaterial(PRendering::PMaterial* material);
    PRendering::PMaterial* getMaterial() const { return m_material; }
    bool isInitialised() const { return m_initialised; }

    PResult map();
    // Uploads the live records into the next ring buffer (waiting, 1 ms a try, until the renderer
    // is done with it), sets the bounds of the unrotated quads and leaves the mapped state. Not
    // mapped: PE_OK and nothing else. A failing map or commit of the buffer keeps the collection
    // mapped for another try.
    PResult unmap();
    bool isMapped() const { return m_sprites != nullptr; }

    // PE_INVALID_ARGUMENT when full or not mapped; the new sprite gets the default record.
    PResult addSprite(uint32_t& id);
    // The script form: the new id, -1 on failure, kNoSpriteIdLeft when the free list is exhausted
    // past the largest id a script can hold.
    int addSprite();
    PResult removeSprite(uint32_t id);
    // Frees every id; the store keeps its stale records. Mapped or not.
    PResult removeAllSprites();
    bool isInCollection(uint32_t id) const;
    uint32_t getMaxSpriteCount() const { return m_maxSpriteCount; }
    uint32_t getCurrentSpriteCount() const { return m_currentSpriteCount; }
    // The ring's buffer count (0 counts as 1); the block is unbound and bound again.
    PResult setBufferCount(uint32_t count);

    // Per-sprite access: PE_UNKNOWN_ERROR when not mapped, PE_OUT_OF_RANGE for an id beyond the
    // capacity, PE_INVALID_ARGUMENT for an id that is not live. The record stays valid until the
    // sprite's slot changes.
    PResult getSpriteAttributes(uint32_t id, PSpriteAttributes*& record);
    PResult setPosition(uint32_t id, float x, float y);
    PResult setRotation(uint32_t id, float phi);
    PResult setSpriteSize(uint32_t id, float width, float height);
    PResult setDepth(uint32_t id, float depth);
    // In texels of the texture; PE_INSUFFICIENT_INFORMATION without a texture of non-zero size.
    PResult setSpriteTextureSize(uint32_t id, uint32_t width, uint32_t height);
    PResult setSpriteTextureOrigin(uint32_t id, uint32_t u, uint32_t v);
    PResult setSpriteTextureSizeNormalized(uint32_t id, float width, float height);
    PResult setSpriteTextureOriginNormalized(uint32_t id, float u, float v);
    PResult setSpriteAttributes(uint32_t id, PSpriteAttributes& record);

    PRendering::PMeshInstance* getMeshInstance() const { return m_meshInstance; }
    // The per-instance block the sprites upload into; null before the capacity is first set.
    PGeometry::PDataBlockD3D11* getInstanceDataBlock() const;

private:
    PResult findLiveRecord(uint32_t id, PSpriteAttributes*& record);
    // Runs `write` on the id's live record, or answers why there is none; the texel form also
    // hands it the texture's size, which must not be 0.
    template <class Write>
    PResult updateRecord(uint32_t id, Write write);
    template <class Write>
    PResult updateRecordInTexels(uint32_t id, Write write);
    // Rebuilds the free list from the free ids below `count`.
    void trimFreeList(uint32_t count);
    PResult buildInstanceBuffer();
    PResult uploadLiveRecords(PGeometry::PDataBlockD3D11& block);
    void updateBounds() const;

    PRendering::PMeshInstance* m_meshInstance = nullptr;
    bool m_sort = false;
    bool m_initialised = false;
    PCluster* m_cluster = nullptr;
    PGeometry::PMesh* m_mesh = nullptr; // not owned
    PRendering::PMeshInstanceBounds* m_meshInstanceBounds = nullptr;
    PGeometry::PMaterialSet m_quadMaterialSet;
    uint32_t m_maxSpriteCount = 0;
    uint32_t m_currentSpriteCount = 0;
    PGeometry::PMeshSegment m_instanceSegment;
    PRendering::PTexture2D* m_textureAtlas = nullptr; // not owned
    PRendering::PSamplerState m_samplerState;
    PSpriteAttributes* m_sprites = nullptr; // the store's first record while mapped
    PRendering::PMaterial* m_material = nullptr; // not owned
    uint32_t m_nextAvailableSpriteID = 0;
    PArray<uint32_t> m_indexMap;   // per id: its slot when live, the next free id when free
    PArray<int32_t> m_spriteIDs;   // per slot: its id, -1 when empty
    PArray<PSpriteAttributes> m_spriteStore;
};

} // namespace Plinth::PSprite
