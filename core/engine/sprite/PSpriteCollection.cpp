/*
 * Keeps up to m_maxSpriteCount sprites in a dense array and uploads them as the per-instance data
 * of one quad mesh. Callers hold ids, not slots: m_indexMap leads from a live id to its slot,
 * m_spriteIDs leads back, and the map entries of free ids form a linked list headed by
 * m_nextAvailableSpriteID. After initialize, changes go between map and unmap: adding, removing
 * and the setters edit the store, and unmap copies the live records to the next buffer, sorts that
 * copy if asked, and refreshes the bounds.
 */
#include "engine/sprite/PSpriteCollection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/device/PEntryWait.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PSprite {

using PGeometry::PDataBlockD3D11;
using PRendering::PMeshInstance;
using PRendering::PMeshInstanceBounds;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_spriteCollectionDescriptor,
                        PCompiledClassDescriptor<PSpriteCollection, PBase, PClassDescriptorConstructedInPlace>(
                            "PSpriteCollection"));

namespace {

// 48 bytes, or three elements of 16; the record's header asserts it, and buildInstanceBuffer
// relies on it for its offsets.
constexpr uint32_t kRecordSize = sizeof(PSpriteAttributes);
constexpr uint8_t kFourFloats = 3;
// The data block's mapped state while the next buffer is written.
constexpr uint8_t kMappedForWrite = 2;
// Filters and wraps of the collection's sampler: linear with mips, linear, clamped.
constexpr uint32_t kMinFilterLinear = 5;
constexpr uint32_t kMagFilterLinear = 1;
constexpr uint32_t kWrapClamp = 2;

constexpr const char* kInstanceSemantics[] = {"InstanceTransform0", "InstanceTransform1", "InstanceTransform2"};

// Ascending order, so a depth of -10 comes before -5 and is drawn first. qsort is not stable:
// sprites of equal depth may come out in either order.
int compareDepth(const void* left, const void* right)
{
    const float a = static_cast<const PSpriteAttributes*>(left)->m_depth;
    const float b = static_cast<const PSpriteAttributes*>(right)->m_depth;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Null when the material has no effect variant or the variant lacks the name. initialize puts up
// with that for its sampler, while setTextureAtlas fails.
const PRendering::PShaderParameterDefinition* findParameter(const PRendering::PMaterial& material, const char* name)
{
    return material.m_effectVariant ? PRendering::findShaderParameterDefinition(*material.m_effectVariant, name)
                                    : nullptr;
}

} // namespace

// The mesh instance points at this object's material set and instance segment, so it has to go
// before those members are destroyed, which happens after this body. The material, texture and
// mesh were passed in and are left alone.
PSpriteCollection::~PSpriteCollection()
{
    if (m_cluster) {
        if (m_meshInstanceBounds)
            m_cluster->deleteObjectFromInstanceList(m_meshInstanceBounds);
        if (m_meshInstance)
            m_cluster->deleteObjectFromInstanceList(m_meshInstance);
    }
}

// Can be called again after a failure: m_initialised is set only at the very end, and the mesh
// instance and bounds that already exist are kept. After a success, further calls return PE_OK and
// ignore their arguments.
PResult PSpriteCollection::initialize(PCluster& cluster, uint32_t maxSpriteCount, PRendering::PMaterial* material,
                                      PRendering::PTexture2D* texture, PGeometry::PMesh* mesh, bool sort)
{
    if (m_initialised)
        return PE_OK;
    m_material = material;
    m_textureAtlas = texture;
    m_mesh = mesh;
    m_sort = sort;
    m_cluster = &cluster;
    if (!mesh || !texture || !material)
        return PE_INSUFFICIENT_INFORMATION;
    // Builds the id tables and the instance buffer, which the mesh instance made below refers to
    // through m_instanceSegment.
    if (const PResult result = setMaxSpriteCount(maxSpriteCount, true); result != PE_OK)
        return result;
    if (const PResult result = m_quadMaterialSet.m_materials.resize(1); result != PE_OK)
        return result;
    m_quadMaterialSet.setMaterial(0, m_material);

    m_samplerState.setMinFilter(kMinFilterLinear);
    if (!m_samplerState.isCreated())
        m_samplerState.setMagFilter(kMagFilterLinear);
    m_samplerState.setWrapS(kWrapClamp);
    m_samplerState.setWrapT(kWrapClamp);
    m_samplerState.setWrapR(kWrapClamp);
    // Created before setTextureAtlas runs, since that hands the same sampler on together with the
    // texture.
    if (const PResult result = m_samplerState.createPlatformData(); result != PE_OK)
        return result;
    // Optional: a material without this parameter is accepted, whereas one without
    // "TextureSampler" makes setTextureAtlas, and with it initialize, fail.
    const PRendering::PShaderParameterDefinition* sampler = findParameter(*material, "LinearClampSampler");
    if (sampler && material->m_parameterBuffer) {
        const PResult result = material->m_parameterBuffer->setSamplerStateParameter(*sampler, &m_samplerState);
        if (result != PE_OK)
            return result;
    }
    if (const PResult result = setTextureAtlas(texture); result != PE_OK)
        return result;

    if (!m_meshInstance) {
        PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PMeshInstance>(), 0);
        if (!list)
            return PE_UNKNOWN_ERROR;
        m_meshInstance = new (list->m_firstObject) PMeshInstance(*mesh);
    }
    // Both are addresses of members, so the collection must stay where it is in memory for as long
    // as the mesh instance lives.
    m_meshInstance->m_materialSet = &m_quadMaterialSet;
    m_meshInstance->m_instanceSegment = &m_instanceSegment;
    if (!m_meshInstanceBounds) {
        PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PMeshInstanceBounds>(), 0);
        if (!list)
            return PE_OUT_OF_MEMORY;
        m_meshInstanceBounds = new (list->m_firstObject) PMeshInstanceBounds();
        m_meshInstanceBounds->setFromMeshInstance(*m_meshInstance);
    }
    m_initialised = true;
    return PE_OK;
}

// The texture is stored before anything is checked, so the texel setters use its size even if
// binding fails. Records already written keep their normalised rectangles and are not rescaled to
// the new size. A null texture skips the preparation and is passed on as null.
PResult PSpriteCollection::setTextureAtlas(PRendering::PTexture2D* texture)
{
    m_textureAtlas = texture;
    if (!m_material || !m_material->m_parameterBuffer)
        return PE_UNKNOWN_ERROR;
    const PRendering::PShaderParameterDefinition* parameter = findParameter(*m_material, "TextureSampler");
    if (!parameter)
        return PE_UNKNOWN_ERROR;
    // The record built below is a 2D texture record, so a parameter of another kind must not
    // receive it.
    if (PRendering::getCaptureRecordKind(parameter->m_parameterType) != PRendering::PCaptureRecordKind::Texture2D)
        return PE_INVALID_ARGUMENT;
    if (texture) {
        if (const PResult result = texture->platformPrepare(); result != PE_OK)
            return result;
    }
    PRendering::PShaderParameterCaptureBufferTexture2D record;
    record.m_samplerState = &m_samplerState;
    record.m_texture = texture;
    return m_material->m_parameterBuffer->setTexture2DParameter(*parameter, &record);
}

// Before initialize has sized the set, the material is only remembered. Parameter buffers are not
// touched here: a following setTextureAtlas puts the atlas and the sampler into the new material.
void PSpriteCollection::setMaterial(PRendering::PMaterial* material)
{
    m_material = material;
    if (m_quadMaterialSet.getMaterialCount() > 0)
        m_quadMaterialSet.setMaterial(0, material);
}

// Changes the capacity without dropping live sprites. Shrinking below the live count fails, and
// without a reset so does cutting off a live id: with ids 1 and 6 live, a shrink from 8 to 4 is
// refused although two sprites would fit.
PResult PSpriteCollection::setMaxSpriteCount(uint32_t count, bool resetAll)
{
    const uint32_t old = m_maxSpriteCount;
    if (count < m_currentSpriteCount)
        return PE_OUT_OF_RANGE;
    if (!resetAll && count < old) {
        for (uint32_t slot = 0; slot < m_currentSpriteCount; ++slot) {
            if (uint32_t(m_spriteIDs[slot]) >= count)
                return PE_OUT_OF_RANGE;
        }
    }
    if (m_indexMap.resize(count) != PE_OK || m_spriteIDs.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    if (resetAll || count > old) {
        // The free list ends at the old capacity, so linking each new id to the one after it
        // extends the list by itself. A full collection growing from 4 to 7 has its head at 4,
        // which now leads on to 5, 6 and the new end, 7.
        for (uint32_t i = resetAll ? 0 : old; i < count; ++i) {
            m_indexMap[i] = i + 1;
            m_spriteIDs[i] = -1;
        }
    } else if (count < old) {
        trimFreeList(count);
    }
    if (m_spriteStore.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Set only now because trimFreeList checks ids against the old capacity, and before the next
    // call because buildInstanceBuffer sizes the block from it.
    m_maxSpriteCount = count;
    return buildInstanceBuffer();
}

// Shrinking without a reset keeps every live id (all below `count`): the free list is rebuilt from
// the free ids that remain, lowest first, so that it never runs through a cut-off id.
void PSpriteCollection::trimFreeList(uint32_t count)
{
    uint32_t head = count;
    // Walking down makes each free id link to the next higher one. With a count of 4 and id 1
    // live, 3 links to 4, 2 to 3 and 0 to 2, so the head is 0. A count of 0 skips the loop and
    // leaves the head at 0.
    for (uint32_t id = count; id-- > 0;) {
        if (!isInCollection(id)) {
            m_indexMap[id] = head;
            head = id;
        }
    }
    m_nextAvailableSpriteID = head;
}

// Makes the segment hold exactly one block with room for every record, for example 48 * 100 = 4800
// bytes. An existing block is reused, and is unbound first if its size has to change.
PResult PSpriteCollection::buildInstanceBuffer()
{
    PArray<PDataBlockD3D11>& blocks = m_instanceSegment.m_vertexData;
    if (blocks.getCount() != 1) {
        blocks.destroy();
        if (const PResult result = blocks.resize(1); result != PE_OK)
            return result;
    }
    PDataBlockD3D11& block = blocks[0];
    const PResult layout = block.setLayout(kRecordSize, m_maxSpriteCount, 3);
    const uint32_t total = kRecordSize * m_maxSpriteCount;
    if (block.m_dataSize != total) {
        block.unbindIfBound();
        block.setDataSize(total);
    }
    if (layout != PE_OK)
        return layout;
    for (uint32_t element = 0; element < 3; ++element) {
        PGeometry::PVertexStream& stream = block.m_streams[element];
        // Offsets 0, 16 and 32 match the record's field order: position with sine and cosine,
        // texture rectangle, then size, depth and angle. Reordering the record's fields would feed
        // the wrong values to these semantics.
        stream.m_offset = element * 16;
        stream.m_renderDataType = PGeometry::PRenderDataType::findStaticType(kInstanceSemantics[element]);
        stream.m_type = kFourFloats;
    }
    return block.isBound() ? PE_OK : block.bind();
}

// Null until buildInstanceBuffer has made the single block; unmap and setBufferCount report that
// as PE_NOT_INITIALISED.
PDataBlockD3D11* PSpriteCollection::getInstanceDataBlock() const
{
    return m_instanceSegment.m_vertexData.getCount() == 1 ? m_instanceSegment.getVertexDataBlock(0) : nullptr;
}

// Opens the collection for edits. Calls are not counted, so one unmap ends any number of maps.
// m_sprites serves here as an open flag: records are reached through m_spriteStore, which is why
// the capacity may change while mapped.
PResult PSpriteCollection::map()
{
    if (!m_sprites)
        m_sprites = m_spriteStore.getElements();
    return PE_OK;
}

// Does nothing unless mapped. On a failed upload m_sprites stays set, so the collection remains
// open and unmap can be tried again.
PResult PSpriteCollection::unmap()
{
    if (!m_sprites)
        return PE_OK;
    PDataBlockD3D11* block = getInstanceDataBlock();
    if (!block)
        return PE_NOT_INITIALISED;
    if (const PResult result = uploadLiveRecords(*block); result != PE_OK)
        return result;
    // With no sprites the minimum and maximum would stay at their inverted starting values, so the
    // former box is kept.
    if (m_currentSpriteCount > 0)
        updateBounds();
    m_sprites = nullptr;
    // Set after the upload so that the count matches the records just written; the buffer itself
    // has room for the full capacity.
    block->m_elementCount = m_currentSpriteCount;
    return PE_OK;
}

PResult PSpriteCollection::uploadLiveRecords(PDataBlockD3D11& block)
{
    if (!block.isBound()) {
        if (const PResult result = block.bind(); result != PE_OK)
            return result;
    }
    // A buffer may still be in use by earlier drawing, so the write goes to the next one and waits
    // until its use count allows it. With a single buffer there is no other to turn to, and each
    // upload waits on that one.
    const uint32_t next = PRendering::nextEntry(block.m_currentBuffer, block.getBufferCount());
    PRendering::waitUntilUnused(block.m_buffers[next].m_useCount);
    PGeometry::PDataBlockMapping mapping;
    if (const PResult result = block.mapBufferForWrite(next, mapping); result != PE_OK)
        return result;
    block.m_dataFlags = kMappedForWrite;
    if (m_currentSpriteCount > 0) {
        // Live records fill slots 0 to count - 1 without gaps, so one copy takes them all. Sorting
        // the store instead would break the slots held in m_indexMap.
        std::memcpy(mapping.m_data, m_spriteStore.getElements(), size_t(m_currentSpriteCount) * kRecordSize);
        // Back to front for blending; the store itself keeps its slots.
        if (m_sort)
            std::qsort(mapping.m_data, m_currentSpriteCount, kRecordSize, compareDepth);
    }
    if (const PResult result = block.unmapWrittenBuffer(next); result != PE_OK)
        return result;
    // Moves on only once the write has succeeded; after an earlier failure m_currentBuffer still
    // names the previous buffer.
    block.m_currentBuffer = next;
    block.m_dataFlags = 0;
    return PE_OK;
}

// The unrotated quads' box: rotation is left out, as the vertex program may turn a quad any way.
void PSpriteCollection::updateBounds() const
{
    float minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (uint32_t slot = 0; slot < m_currentSpriteCount; ++slot) {
        const PSpriteAttributes& s = m_spriteStore[slot];
        // The position is the quad's centre: x 10 with width 100 spans -40 to 60. A sprite is
        // flat, so its depth is both its lowest and highest z.
        const float low[3] = {s.m_posX - s.m_spriteSizeX * 0.5f, s.m_posY - s.m_spriteSizeY * 0.5f, s.m_depth};
        const float high[3] = {s.m_posX + s.m_spriteSizeX * 0.5f, s.m_posY + s.m_spriteSizeY * 0.5f, s.m_depth};
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], low[axis]);
            maximum[axis] = std::max(maximum[axis], high[axis]);
        }
    }
    if (m_meshInstance && m_meshInstance->getBounds())
        m_meshInstance->getBounds()->setFromMinMax(Vector3(minimum[0], minimum[1], minimum[2]),
                                                   Vector3(maximum[0], maximum[1], maximum[2]));
}

// Takes the head of the free list as id and the first slot past the live ones. In a fresh
// collection that is id 0 in slot 0, with the head moving to 1. A full collection and an unmapped
// one both give PE_INVALID_ARGUMENT.
PResult PSpriteCollection::addSprite(uint32_t& id)
{
    if (m_currentSpriteCount >= m_maxSpriteCount || !m_sprites)
        return PE_INVALID_ARGUMENT;
    id = m_nextAvailableSpriteID;
    const uint32_t slot = m_currentSpriteCount;
    // The entry still holds the link to the next free id, so it must be read before the slot
    // overwrites it.
    m_nextAvailableSpriteID = m_indexMap[id];
    m_indexMap[id] = slot;
    m_spriteIDs[slot] = int32_t(id);
    ++m_currentSpriteCount;
    // The slot may hold the values of a sprite removed earlier, so it starts again from the
    // defaults.
    m_spriteStore[slot] = PSpriteAttributes();
    return PE_OK;
}

int PSpriteCollection::addSprite()
{
    // An id with the top bit set would turn negative as an int and be mistaken for an error.
    if (m_nextAvailableSpriteID & 0x80000000u)
        return kNoSpriteIdLeft;
    uint32_t id = 0;
    return addSprite(id) == PE_OK ? int(id) : -1;
}

// Fills the gap with the last record to keep the slots dense. With ids 0, 1 and 2 in slots 0 to 2,
// removing 0 moves id 2 into slot 0, and id 0 becomes the head of the free list, so it is the next
// one handed out.
PResult PSpriteCollection::removeSprite(uint32_t id)
{
    PSpriteAttributes* record = nullptr;
    if (const PResult result = findLiveRecord(id, record); result != PE_OK)
        return result;
    const uint32_t slot = m_indexMap[id];
    const uint32_t last = m_currentSpriteCount - 1;
    m_spriteStore[slot] = m_spriteStore[last];
    const int32_t lastID = m_spriteIDs[last];
    // The order of these writes matters when the removed sprite is itself the last one: id and
    // lastID are then equal, as are slot and last, and the free link and the -1 must be written
    // after the values they replace.
    m_indexMap[uint32_t(lastID)] = slot;
    m_indexMap[id] = m_nextAvailableSpriteID;
    m_spriteIDs[slot] = lastID;
    m_spriteIDs[last] = -1;
    --m_currentSpriteCount;
    m_nextAvailableSpriteID = id;
    return PE_OK;
}

// Needs no map, but the drawn buffer keeps its old contents until the next map and unmap. Ids
// given out earlier no longer name their sprites and are handed out again from 0.
PResult PSpriteCollection::removeAllSprites()
{
    m_nextAvailableSpriteID = 0;
    m_currentSpriteCount = 0;
    for (uint32_t i = 0; i < m_maxSpriteCount; ++i) {
        m_indexMap[i] = i + 1;
        m_spriteIDs[i] = -1;
    }
    return PE_OK;
}

// A free id's map entry is a free-list link, which may fall below the count: only a slot that
// names the id back proves it live.
bool PSpriteCollection::isInCollection(uint32_t id) const
{
    if (id >= m_maxSpriteCount)
        return false;
    const uint32_t slot = m_indexMap[id];
    // With ids 0 to 3 live, removing 0 and then 1 leaves two sprites and links 1 to 0. Slot 0 is
    // below the count but now names id 3, so id 1 is rightly reported as free.
    return slot < m_currentSpriteCount && m_spriteIDs[slot] == int32_t(id);
}

// A count of 0 is raised to 1. The block is unbound while its buffers are resized and bound again
// at the end.
PResult PSpriteCollection::setBufferCount(uint32_t count)
{
    PDataBlockD3D11* block = getInstanceDataBlock();
    if (!block)
        return PE_NOT_INITIALISED;
    if (const PResult result = block->unbindIfBound(); result != PE_OK)
        return result;
    count = std::max(count, 1u);
    if (count != block->getBufferCount()) {
        if (const PResult result = block->resizeBuffers(count); result != PE_OK)
            return result;
        // The old index may lie past the new end, as when 3 buffers become 1 while buffer 2 is
        // current.
        block->m_currentBuffer = 0;
    }
    return block->isBound() ? PE_OK : block->bind();
}

// The common gate for removal and the setters, with a distinct error for each case:
// PE_UNKNOWN_ERROR when unmapped, PE_OUT_OF_RANGE for an id beyond the capacity,
// PE_INVALID_ARGUMENT for a free id. The record pointer is set only on success.
PResult PSpriteCollection::findLiveRecord(uint32_t id, PSpriteAttributes*& record)
{
    if (!m_sprites)
        return PE_UNKNOWN_ERROR;
    if (id >= m_maxSpriteCount)
        return PE_OUT_OF_RANGE;
    if (!isInCollection(id))
        return PE_INVALID_ARGUMENT;
    record = &m_spriteStore[m_indexMap[id]];
    return PE_OK;
}

// The pointer leads into the store itself, so writes through it are uploaded by the next unmap. Do
// not keep it: a removal can move another sprite into the slot, and a capacity change may move the
// whole store.
PResult PSpriteCollection::getSpriteAttributes(uint32_t id, PSpriteAttributes*& record)
{
    return findLiveRecord(id, record);
}

// Runs the write at once and only on a live record, so callers can capture their arguments by
// reference.
template <class Write>
PResult PSpriteCollection::updateRecord(uint32_t id, Write write)
{
    PSpriteAttributes* record = nullptr;
    const PResult result = findLiveRecord(id, record);
    if (result == PE_OK)
        write(*record);
    return result;
}

// Passes the atlas size so that texels become fractions: 64 texels of a 256 wide atlas give 0.25.
// A missing atlas or a zero dimension is refused before anything is divided.
template <class Write>
PResult PSpriteCollection::updateRecordInTexels(uint32_t id, Write write)
{
    PSpriteAttributes* record = nullptr;
    if (const PResult result = findLiveRecord(id, record); result != PE_OK)
        return result;
    if (!m_textureAtlas || m_textureAtlas->m_width == 0 || m_textureAtlas->m_height == 0)
        return PE_INSUFFICIENT_INFORMATION;
    write(*record, float(m_textureAtlas->m_width), float(m_textureAtlas->m_height));
    return PE_OK;
}

PResult PSpriteCollection::setPosition(uint32_t id, float x, float y)
{
    return updateRecord(id, [&](PSpriteAttributes& r) {
        r.m_posX = x;
        r.m_posY = y;
    });
}

// Keeps the angle and its sine and cosine in step; the angle is in radians.
PResult PSpriteCollection::setRotation(uint32_t id, float phi)
{
    return updateRecord(id, [&](PSpriteAttributes& r) {
        r.m_sinPhi = float(std::sin(double(phi)));
        r.m_cosPhi = float(std::cos(double(phi)));
        r.m_phi = phi;
    });
}

PResult PSpriteCollection::setSpriteSize(uint32_t id, float width, float height)
{
    return updateRecord(id, [&](PSpriteAttributes& r) {
        r.m_spriteSizeX = width;
        r.m_spriteSizeY = height;
    });
}

// Takes effect in the drawing order at the next unmap, and only when the collection sorts.
PResult PSpriteCollection::setDepth(uint32_t id, float depth)
{
    return updateRecord(id, [&](PSpriteAttributes& r) { r.m_depth = depth; });
}

PResult PSpriteCollection::setSpriteTextureSize(uint32_t id, uint32_t width, uint32_t height)
{
    return updateRecordInTexels(id, [&](PSpriteAttributes& r, float texelsX, float texelsY) {
        r.m_textureSizeX = float(width) / texelsX;
        r.m_textureSizeY = float(height) / texelsY;
    });
}

PResult PSpriteCollection::setSpriteTextureOrigin(uint32_t id, uint32_t u, uint32_t v)
{
    return updateRecordInTexels(id, [&](PSpriteAttributes& r, float texelsX, float texelsY) {
        r.m_uOrigin = float(u) / texelsX;
        r.m_vOrigin = float(v) / texelsY;
    });
}

// Stores the fractions as given, without clamping, so a negative size can mirror the sprite; the
// unsigned texel version cannot express that.
PResult PSpriteCollection::setSpriteTextureSizeNormalized(uint32_t id, float width, float height)
{
    return updateRecord(id, [&](PSpriteAttributes& r) {
        r.m_textureSizeX = width;
        r.m_textureSizeY = height;
    });
}

PResult PSpriteCollection::setSpriteTextureOriginNormalized(uint32_t id, float u, float v)
{
    return updateRecord(id, [&](PSpriteAttributes& r) {
        r.m_uOrigin = u;
        r.m_vOrigin = v;
    });
}

// Replaces the whole record and derives nothing, so the caller has to supply a sine and cosine
// that agree with the angle.
PResult PSpriteCollection::setSpriteAttributes(uint32_t id, PSpriteAttributes& record)
{
    return updateRecord(id, [&](PSpriteAttributes& r) { r = record; });
}

void PSpriteCollection::reflectRegister()
{
    PClassDescriptor& d = s_spriteCollectionDescriptor;
    constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;
    getClassDescriptorFor<PArray<uint32_t>>("PArray<PUInt32>");
    bindMember<"m_quadMaterialSet", &PSpriteCollection::m_quadMaterialSet>(d, kHidden);
    bindMember<"m_maxSpriteCount", &PSpriteCollection::m_maxSpriteCount>(d, kHidden);
    bindMember<"m_currentSpriteCount", &PSpriteCollection::m_currentSpriteCount>(d, kHidden);
    bindMember<"m_instanceSegment", &PSpriteCollection::m_instanceSegment>(d, kHidden);
    bindMember<"m_textureAtlas", &PSpriteCollection::m_textureAtlas>(d, kHidden);
    bindMember<"m_sprites", &PSpriteCollection::m_sprites>(d, kHidden);
    bindMember<"m_material", &PSpriteCollection::m_material>(d, kHidden);
    bindMember<"m_indexMap", &PSpriteCollection::m_indexMap>(d, kHidden);
    bindMember<"m_nextAvailableSpriteID", &PSpriteCollection::m_nextAvailableSpriteID>(d, kHidden);
    bindMember<"m_mesh", &PSpriteCollection::m_mesh>(d, kHidden);
    bindMember<"m_sort", &PSpriteCollection::m_sort>(d, kHidden);

    bindMethod<"setPosition", &PSpriteCollection::setPosition>(d);
    bindMethod<"setRotation", &PSpriteCollection::setRotation>(d);
    bindMethod<"setSpriteSize", &PSpriteCollection::setSpriteSize>(d);
    bindMethod<"setDepth", &PSpriteCollection::setDepth>(d);
    bindMethod<"setSpriteTextureSize", &PSpriteCollection::setSpriteTextureSize>(d);
    bindMethod<"setSpriteTextureOrigin", &PSpriteCollection::setSpriteTextureOrigin>(d);
    bindMethod<"setSpriteTextureSizeNormalized", &PSpriteCollection::setSpriteTextureSizeNormalized>(d);
    bindMethod<"setSpriteTextureOriginNormalized", &PSpriteCollection::setSpriteTextureOriginNormalized>(d);
    bindMethod<"setSpriteAttributes", &PSpriteCollection::setSpriteAttributes>(d);
    bindMethod<"getMaxSpriteCount", &PSpriteCollection::getMaxSpriteCount>(d);
    bindMethod<"getCurrentSpriteCount", &PSpriteCollection::getCurrentSpriteCount>(d);
    bindMethod<"setBufferCount", &PSpriteCollection::setBufferCount>(d);
    bindMethod<"unmap", &PSpriteCollection::unmap>(d);
    bindMethod<"map", &PSpriteCollection::map>(d);
    bindMethod<"removeAllSprites", &PSpriteCollection::removeAllSprites>(d);
    bindMethod<"removeSprite", &PSpriteCollection::removeSprite>(d);
    bindMethod<"isInCollection", &PSpriteCollection::isInCollection>(d);
    // addSprite is overloaded, so the cast picks the version that returns the id, or a negative
    // value on failure, in place of the one with an output reference.
    bindMethod<"addSprite", static_cast<int (PSpriteCollection::*)()>(&PSpriteCollection::addSprite)>(d);
}

} // namespace Plinth::PSprite
