/*
 * Draws a pulsing ring through a scene node, a model copy and its material, all made in a player's
 * cluster by bind() and forgotten by unbind(). Colour, size and visibility live in the marker
 * itself, so they can be set while it is unbound and bind() applies them. After start(), step()
 * has to be called with the player's feet to move the ring and its pulse on.
 */
#include "game/players/SelectionMarker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world/PCluster.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PNode.h"
#include "game/characters/ClusterObjects.h"
#include "game/characters/PropModel.h"
#include "game/characters/appearance/CharacterMeshes.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// Radians of phase per second, so one pulse takes 2π / 5, about 1.26 s.
constexpr float kPulseRate = 5.0f;
constexpr float kPulseDepth = 0.02f;
constexpr float kHalfBand = 0.075f;
constexpr float kMiddleRadius = 0.35f;

// One channel of an HSL colour back in RGB, from the two bounds and the hue shifted by a third.
float hueChannel(float low, float high, float hue)
{
    // Wraps the hue into 0 to 1, since the caller's shift by a third can leave that range: -0.25
    // becomes 0.75.
    hue -= std::floor(hue);
    if (hue < 1.0f / 6.0f)
        return low + (high - low) * 6.0f * hue;
    if (hue < 0.5f)
        return high;
    if (hue < 2.0f / 3.0f)
        return low + (high - low) * (2.0f / 3.0f - hue) * 6.0f;
    return low;
}

} // namespace

Vector4 scaleSaturation(const Vector4& colour, float factor)
{
    const float r = colour.getX(), g = colour.getY(), b = colour.getZ();
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    const float lightness = (high + low) / 2.0f;
    const float chroma = high - low;
    // A grey has no hue and no saturation to scale; leaving here also avoids dividing by zero
    // below.
    if (chroma <= 0.0f)
        return colour;
    float saturation = chroma / (1.0f - std::fabs(2.0f * lightness - 1.0f));
    float hue = 0.0f;
    // Hue as a fraction of the colour circle, counted from the strongest channel. It may be
    // negative next to red, which hueChannel() wraps.
    if (high == r)
        hue = (g - b) / chroma / 6.0f;
    else if (high == g)
        hue = ((b - r) / chroma + 2.0f) / 6.0f;
    else
        hue = ((r - g) / chroma + 4.0f) / 6.0f;
    saturation = std::clamp(saturation * factor, 0.0f, 1.0f);
    // Pure red with a factor of 0.2 has lightness 0.5 and saturation 0.2, so top is 0.6 and bottom
    // 0.4, and the result is (0.6, 0.4, 0.4).
    const float top = lightness < 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const float bottom = 2.0f * lightness - top;
    return Vector4(hueChannel(bottom, top, hue + 1.0f / 3.0f), hueChannel(bottom, top, hue),
                   hueChannel(bottom, top, hue - 1.0f / 3.0f), colour.getW());
}

SelectionMarker::SelectionMarker() = default;

void SelectionMarker::bind(Plinth::PCluster& cluster)
{
    if (mNode)
        return;
    mNode = constructInCluster<Plinth::PScene::PNode>(cluster);
    if (!mNode)
        return;
    // Node and model copy share this matrix, so moving the node moves the ring. The node is given
    // its address, so the marker must stay in place while bound.
    mNode->setLocalToWorldMatrix(&mMatrix);
    instantiateModel(kModelName, cluster, mMatrix, mModel);
    mMaterial = mModel ? firstMaterial(*mModel) : nullptr;
    // The copy is drawn from the moment it is made: linked, then hidden unless it shows.
    mLink.setLink(0, mModel);
    mLink.setEnabled(mShown);
    applyColour(getShownColour());
}

void SelectionMarker::unbind()
{
    // The link lets go of the model before the pointers are dropped. `mShown` is kept, so a later
    // bind() shows the ring again.
    mLink.setLink(0, nullptr);
    mNode = nullptr;
    mModel = nullptr;
    mMaterial = nullptr;
}

void SelectionMarker::start(const Vector4& colour, float size, float height, const Vector3& feet)
{
    mColour = colour;
    mDimColour = scaleSaturation(colour, kDimSaturation);
    // Applied directly because setBright() returns early when the ring is already bright, which
    // would leave the former colour on it.
    applyColour(mColour);
    mBright = true;
    mSize = size * kSizeFactor;
    mHeight = height;
    mShown = true;
    mLink.setEnabled(true);
    mPulsePhase = 0.0f;
    step(0.0f, feet);
}

void SelectionMarker::hide()
{
    mShown = false;
    mLink.setEnabled(false);
}

void SelectionMarker::setBright(bool bright)
{
    if (bright == mBright)
        return;
    mBright = bright;
    applyColour(getShownColour());
}

void SelectionMarker::applyColour(const Vector4& colour)
{
    if (mMaterial)
        mMaterial->setParameterVector4("MaterialColour", colour);
}

void SelectionMarker::step(float timeStep_s, const Vector3& feet)
{
    const Matrix3 scale(Vector3(mSize, 0.0f, 0.0f), Vector3(0.0f, mSize, 0.0f), Vector3(0.0f, 0.0f, mSize));
    if (mNode)
        mNode->setLocalMatrix(Plinth::PMatrix4(Matrix4(scale, feet + Vector3(0.0f, 0.0f, mHeight))));
    mPulsePhase += kPulseRate * timeStep_s;
    // The half band swings between 0.055 and 0.095 about a fixed middle: at phase 0 the radii are
    // 0.275, 0.35 and 0.425.
    const float half = kPulseDepth * std::sin(mPulsePhase) + kHalfBand;
    mRadii = Vector4(kMiddleRadius - half, kMiddleRadius, kMiddleRadius + half, 0.0f);
    if (mMaterial)
        mMaterial->setParameterVector4("radius_params", mRadii);
}

} // namespace Vornak::dov
