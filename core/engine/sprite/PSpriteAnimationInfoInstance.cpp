/*
 * Steps a sprite animation by elapsed time and writes the result into one sprite of a shared
 * collection. updateAnimation works out the frame and then calls refreshSprite, which takes a
 * sprite if none is held, or gives it back when canShowFrame fails, and copies placement, size and
 * texture rectangle between a map and an unmap of the collection. clone builds a second player
 * that shares the collection and the animation but has its own matrix and takes its own sprite
 * later.
 */
#include "engine/sprite/PSpriteAnimationInfoInstance.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/threads/PTimer.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/sprite/PSpriteAnimationInfo.h"
#include "engine/sprite/PSpriteCollection.h"
#include "engine/sprite/PTextureAtlasInfo.h"

namespace Plinth::PSprite {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_spriteAnimationInfoInstanceDescriptor,
                        PCompiledClassDescriptor<PSpriteAnimationInfoInstance>("PSpriteAnimationInfoInstance"));

namespace {

// Steps are counted in tenths of a millisecond.
constexpr double kStepsPerSecond = 10000.0;
// A full turn as the angle is stored: [0, kFullTurn).
constexpr double kFullTurn = 6.28318;

// The counter-clockwise turn about z of the rotated y axis.
float angleAboutZ(const Vector3& rotatedY)
{
    // Rounding can push a unit vector's y just past 1, where acos gives NaN, hence the clamp. acos
    // covers only half a turn, so the sign of x picks the half: a y axis of (-1, 0) gives 1.5708,
    // and (1, 0) gives 6.28318 - 1.5708 = 4.7124.
    const double angle = std::acos(std::clamp(double(rotatedY.getY()), -1.0, 1.0));
    return float(rotatedY.getX() > 0.0f ? kFullTurn - angle : angle);
}

} // namespace

PResult PSpriteAnimationInfoInstance::setInterval(float interval)
{
    // Written as a negated test so that NaN is refused too.
    if (!(interval > 0.0f))
        return PE_INVALID_ARGUMENT;
    m_interval = interval;
    return PE_OK;
}

bool PSpriteAnimationInfoInstance::canShowFrame() const
{
    const PSubTextureInfo* frame = m_spriteAnimInfo ? m_spriteAnimInfo->findFrame(m_frame) : nullptr;
    return frame && m_spriteAnimInfo->m_textureAtlasInfo->m_texture && m_interval > 0.0f;
}

void PSpriteAnimationInfoInstance::updateAnimation()
{
    const double now = PTimer::GetTime();
    // Zero marks a clock that has not started: the first call makes elapsed 0 and so shows the
    // current frame without stepping.
    if (m_lastFrameTime == 0.0)
        m_lastFrameTime = now;
    const uint32_t frames = m_spriteAnimInfo ? m_spriteAnimInfo->getSubTextureCount() : 0;
    const double elapsed = now - m_lastFrameTime;
    // No frames or no positive interval: nothing to step (refreshing hides the sprite).
    if (frames > 0 && m_interval > 0.0f && elapsed >= double(m_interval)) {
        // With 0.1 s elapsed and an interval of 0.033 this is 1000 ticks at 330 a step, so 3
        // steps; frame 6 of 8 then becomes 9 % 8 = 1.
        const uint32_t ticks = uint32_t(int64_t(elapsed * kStepsPerSecond));
        const float ticksPerStep = m_interval * float(kStepsPerSecond);
        const uint64_t steps = uint64_t(std::floor(float(ticks) / ticksPerStep));
        m_frame = uint32_t((uint64_t(m_frame) + steps) % frames);
        // What is left over beyond whole steps is dropped: the next step counts from now.
        m_lastFrameTime = now;
    }
    refreshSprite();
}

void PSpriteAnimationInfoInstance::releaseSprite()
{
    if (!m_spriteCollection || m_spriteID == -1)
        return;
    // removeSprite refuses an unmapped collection, and the unmap uploads the remaining records,
    // without which the sprite would still be drawn.
    m_spriteCollection->map();
    m_spriteCollection->removeSprite(uint32_t(m_spriteID));
    m_spriteCollection->unmap();
    m_spriteID = -1;
}

void PSpriteAnimationInfoInstance::refreshSprite()
{
    PSpriteCollection* collection = m_spriteCollection;
    if (!collection || !collection->isInitialised())
        return;
    if (!canShowFrame()) {
        releaseSprite();
        return;
    }
    if (m_spriteID == -1) {
        collection->map();
        uint32_t id = 0;
        if (collection->addSprite(id) == PE_OK)
            m_spriteID = int32_t(id);
        collection->unmap();
        if (m_spriteID == -1)
            return;
    }
    collection->map();
    const Matrix4 world = PWorldMatrix::expand(m_localToWorldMatrix);
    float scale[3];
    Vector3 rotatedY(0.0f, 0.0f, 0.0f);
    for (int column = 0; column < 3; ++column) {
        // A column's length is the scale along that axis. A y axis of zero length is not divided
        // by; rotatedY then stays zero, and so does the sprite's height below.
        const Vector3 axis = world.getCol(column).getXYZ();
        scale[column] = length(axis);
        if (column == 1 && scale[1] > 0.0f)
            rotatedY = axis / scale[1];
    }
    const Vector3 translation = world.getTranslation();
    // Not null here: canShowFrame found the same m_frame above.
    const PSubTextureInfo& frame = *m_spriteAnimInfo->findFrame(m_frame);
    const PRendering::PTexture2D& texture = *m_spriteAnimInfo->m_textureAtlasInfo->m_texture;
    const uint32_t id = uint32_t(m_spriteID);
    collection->setPosition(id, translation.getX(), translation.getY());
    collection->setDepth(id, translation.getZ());
    // The frame's size is a fraction of the texture: 512 texels, a fraction of 0.25 and a scale of
    // 2 give a width of 256.
    collection->setSpriteSize(id, float(texture.m_width) * frame.m_textureSizeX * scale[0],
                              float(texture.m_height) * frame.m_textureSizeY * scale[1]);
    collection->setRotation(id, angleAboutZ(rotatedY));
    float u = frame.m_uOrigin, v = frame.m_vOrigin, w = frame.m_textureSizeX, h = frame.m_textureSizeY;
    // Mirroring starts at the far edge and runs backwards: u 0.25 and w 0.5 become 0.75 and -0.5,
    // which covers the same texels.
    if (m_flipX) {
        u += w;
        w = -w;
    }
    if (m_flipY) {
        v += h;
        h = -h;
    }
    collection->setSpriteTextureOriginNormalized(id, u, v);
    collection->setSpriteTextureSizeNormalized(id, w, h);
    collection->unmap();
}

PResult PSpriteAnimationInfoInstance::clone(PCluster& cluster, PSpriteAnimationInfoInstance*& clone) const
{
    clone = nullptr;
    PWorldMatrix* matrix = nullptr;
    if (m_localToWorldMatrix) {
        PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PWorldMatrix>(), 0);
        if (!list)
            return PE_OUT_OF_MEMORY;
        matrix = new (list->m_firstObject) PWorldMatrix(*m_localToWorldMatrix);
    }
    PInstanceList* list = cluster.allocateInstanceList(1, s_spriteAnimationInfoInstanceDescriptor, 0);
    if (!list) {
        if (matrix)
            cluster.deleteObjectFromInstanceList(matrix);
        return PE_OUT_OF_MEMORY;
    }
    // The field defaults give the clone sprite id -1, frame 0 and a stopped clock. Sharing the id
    // would let two instances move and remove the same sprite.
    clone = new (list->m_firstObject) PSpriteAnimationInfoInstance();
    clone->m_localToWorldMatrix = matrix;
    copySharedInto(*clone);
    return PE_OK;
}

void PSpriteAnimationInfoInstance::copySharedInto(PSpriteAnimationInfoInstance& clone) const
{
    clone.m_spriteCollection = m_spriteCollection;
    clone.m_spriteAnimInfo = m_spriteAnimInfo;
    clone.m_interval = m_interval;
    clone.m_flipX = m_flipX;
    clone.m_flipY = m_flipY;
    if (PSpriteCollection* collection = m_spriteCollection) {
        collection->map();
        const uint32_t capacity = collection->getMaxSpriteCount();
        // A full capacity of 10 grows to 10 + 5 + 1 = 16; the extra one lets a capacity of 0 or 1
        // grow as well.
        if (collection->getCurrentSpriteCount() == capacity)
            collection->setMaxSpriteCount(capacity + capacity / 2 + 1, false);
        collection->unmap();
    }
}

// The frame, the clock and the sprite id are not bound as members; the id can be read through
// getSpriteID.
void PSpriteAnimationInfoInstance::reflectRegister()
{
    PClassDescriptor& d = s_spriteAnimationInfoInstanceDescriptor;
    bindMember<"m_localToWorldMatrix", &PSpriteAnimationInfoInstance::m_localToWorldMatrix>(d);
    bindMember<"m_spriteCollection", &PSpriteAnimationInfoInstance::m_spriteCollection>(d);
    bindMember<"m_spriteAnimInfo", &PSpriteAnimationInfoInstance::m_spriteAnimInfo>(d);
    bindMember<"m_interval", &PSpriteAnimationInfoInstance::m_interval>(d);
    bindMember<"m_flipX", &PSpriteAnimationInfoInstance::m_flipX>(d);
    bindMember<"m_flipY", &PSpriteAnimationInfoInstance::m_flipY>(d);
    bindMethod<"getSpriteID", &PSpriteAnimationInfoInstance::getSpriteID>(d);
    bindMethod<"getLocalToWorldMatrix", &PSpriteAnimationInfoInstance::getLocalToWorldMatrix>(d);
    bindMethod<"setInterval", &PSpriteAnimationInfoInstance::setInterval>(d);
}

} // namespace Plinth::PSprite
