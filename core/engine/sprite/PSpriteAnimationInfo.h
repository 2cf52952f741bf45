#pragma once
// A flip-book over the sub-textures of one atlas: a name, the atlas, and the frames as sub-texture
// ids in playing order (duplicates allowed). Shared by every instance that plays it. Frames are
// checked against the atlas when they are added, so a list built through these calls always
// names rectangles the atlas has.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PSprite {

class PSubTextureInfo;
class PTextureAtlasInfo;

class PSpriteAnimationInfo : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSpriteAnimationInfo);
    static void reflectRegister();

    // Appends a frame: PE_NOT_INITIALISED without an atlas, PE_OUT_OF_RANGE for an id the atlas
    // does not have, PE_OUT_OF_MEMORY when the list cannot grow.
    PResult addSubTextureID(uint32_t index);
    // Appends the first sub-texture of that name (the very text, or equal bytes): PE_NULL_POINTER
    // for a null name, PE_NOT_INITIALISED without an atlas, PE_NOT_FOUND without a match.
    PResult addSubTextureByName(const char* name);
    void setName(const char* name) { m_name.set(name); }
    uint32_t getSubTextureCount() const { return m_subTextureIDs.getCount(); }
    // The rectangle of frame `frame`; null when the frame or its sub-texture does not exist.
    const PSubTextureInfo* findFrame(uint32_t frame) const;

    PString m_name;
    PTextureAtlasInfo* m_textureAtlasInfo = nullptr; // shared, not owned
    PArray<uint32_t> m_subTextureIDs;
};

} // namespace Plinth::PSprite
