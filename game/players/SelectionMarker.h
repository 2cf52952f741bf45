#pragma once
// The ring on the ground under a player whom a human controls, in that human's colour: at its full
// colour while he steers the player, else at a dim colour of the same hue, its band widening and
// narrowing while it shows. A copy of the controls scene's ring in the player's cluster, placed by
// a node of its own at the player's feet; hidden until it is started.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/SceneLinkSet.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PScene {
class PNode;
}
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
} // namespace Plinth::PRendering

namespace Vornak::dov {

class SelectionMarker {
public:
    static constexpr const char* kModelName = "harvo/media/gui/scenes/export/Controls/Controls.DAE#PlayerSelectionRing";
    // The ring's size is this many times the size it is started with.
    static constexpr float kSizeFactor = 2.5f;
    static constexpr float kDimSaturation = 0.2f;

    SelectionMarker();
    SelectionMarker(const SelectionMarker&) = delete;
    SelectionMarker& operator=(const SelectionMarker&) = delete;

    // The node and the ring's copy in the cluster (an empty ring when the scene is missing, reported
    // as missing media is); binding again changes nothing.
    void bind(Plinth::PCluster& cluster);
    // Before the cluster goes with what it holds.
    void unbind();

    // Shows the ring at full colour `colour`, its dim colour that colour with a fifth of its
    // saturation; `size` (times kSizeFactor) and `height` above the feet are kept; its pulse starts
    // again with a step of no time at `feet`.
    void start(const Vectormath::Scalar::Aos::Vector4& colour, float size, float height,
               const Vectormath::Scalar::Aos::Vector3& feet);
    void hide();
    // The full colour on true, the dim one on false; nothing when it shows that one already.
    void setBright(bool bright);
    // The ring at the feet raised by its height, its pulse moved on by `timeStep_s`.
    void step(float timeStep_s, const Vectormath::Scalar::Aos::Vector3& feet);

    bool isShown() const { return mShown; }
    bool isBright() const { return mBright; }
    float getSize() const { return mSize; }
    float getHeight() const { return mHeight; }
    const Vectormath::Scalar::Aos::Vector4& getColour() const { return mColour; }
    const Vectormath::Scalar::Aos::Vector4& getDimColour() const { return mDimColour; }
    // The colour the ring is drawn in now.
    const Vectormath::Scalar::Aos::Vector4& getShownColour() const { return mBright ? mColour : mDimColour; }
    // Its band's inner edge, middle and outer edge, as its effect's "radius_params" reads them.
    const Vectormath::Scalar::Aos::Vector4& getRadii() const { return mRadii; }
    // Null before it is bound.
    const Plinth::PScene::PNode* getNode() const { return mNode; }

private:
    void applyColour(const Vectormath::Scalar::Aos::Vector4& colour);

    bool mShown = false;
    bool mBright = false;
    float mSize = 1.0f;
    float mHeight = 0.0f;
    float mPulsePhase = 0.0f;
    Vectormath::Scalar::Aos::Vector4 mColour{1.0f, 0.0f, 0.0f, 1.0f};
    Vectormath::Scalar::Aos::Vector4 mDimColour{0.2f, 0.0f, 0.0f, 1.0f};
    Vectormath::Scalar::Aos::Vector4 mRadii{0.0f, 0.0f, 0.0f, 0.0f};
    Plinth::PScene::PNode* mNode = nullptr;
    Plinth::PWorldMatrix mMatrix;
    Plinth::PRendering::PMeshInstance* mModel = nullptr;
    Plinth::PRendering::PMaterial* mMaterial = nullptr;
    Game::SceneLinkSet mLink{1};
};

// The colour with its HSL saturation multiplied by `factor`; hue, lightness and alpha kept.
Vectormath::Scalar::Aos::Vector4 scaleSaturation(const Vectormath::Scalar::Aos::Vector4& colour, float factor);

} // namespace Vornak::dov
