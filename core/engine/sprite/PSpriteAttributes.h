#pragma once
// One sprite as the collection stores it and as the quad's vertex program reads it: three
// four-float instance elements (position and rotation; texture rectangle; size, depth and angle).
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PSprite {

class PSpriteAttributes : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSpriteAttributes);
    static void reflectRegister();

    float m_posX = 0.0f;
    float m_posY = 0.0f;
    float m_sinPhi = 0.0f;
    float m_cosPhi = 1.0f;
    float m_uOrigin = 0.0f;
    float m_vOrigin = 0.0f;
    float m_textureSizeX = 1.0f; // normalised; negative mirrors
    float m_textureSizeY = 1.0f;
    float m_spriteSizeX = 100.0f;
    float m_spriteSizeY = 100.0f;
    float m_depth = -10.0f; // the sort key
    float m_phi = 0.0f;
};

static_assert(sizeof(PSpriteAttributes) == 48, "the record is the instance stream's element layout");

} // namespace Plinth::PSprite
