/*
 * Looks up a head's proportions in a fixed table by id and sex and writes them to the head as one
 * transform. Separately, it computes the colours for the nearest level's material from the sex,
 * the tint and the skin's red.
 */
#include "game/characters/parts/HeadShape.h"

#include <algorithm>

#include "game/characters/face/CharacterHead.h"

namespace Vornak::dov {

namespace {

struct HeadShapeRow {
    float mScale;
    float mMaleDrop;
    float mFemaleDrop;
};
// Heads 1 to 8.
constexpr HeadShapeRow kHeadShapes[] = {
    {0.85f, -0.02f, -0.04f}, {0.81f, -0.01f, -0.03f}, {0.76f, -0.02f, -0.04f}, {0.82f, -0.01f, -0.03f},
    {0.77f, -0.02f, -0.04f}, {0.84f, -0.01f, -0.03f}, {0.81f, -0.01f, -0.03f}, {0.79f, -0.02f, -0.04f},
};

} // namespace

std::optional<HeadProportions> headProportions(int32_t headId, bool male)
{
    if (headId < 1 || headId > int32_t(std::size(kHeadShapes)))
        return std::nullopt;
    // Ids start at 1 and rows at 0: a woman's head 3 reads row 2 and gets scale 0.76 and drop
    // -0.04.
    const HeadShapeRow& row = kHeadShapes[headId - 1];
    return HeadProportions{row.mScale, male ? row.mMaleDrop : row.mFemaleDrop};
}

void applyHeadShape(int32_t headId, CharacterHead& head, bool male)
{
    const std::optional<HeadProportions> proportions = headProportions(headId, male);
    if (!proportions)
        return;
    using namespace Vectormath::Scalar::Aos;
    Matrix4 shape = Matrix4::scale(Vector3(proportions->mScale));
    // Set on the finished scale matrix, so the drop itself is not scaled.
    shape.setTranslation(Vector3(0.0f, 0.0f, proportions->mDrop));
    head.setShape(shape);
}

HeadColours computeHeadColours(bool male, float tint, float skinRed)
{
    using Vectormath::Scalar::Aos::Vector4;
    const float d = std::clamp(tint + 0.8f, 0.0f, 1.0f);
    // A man's tint of 0.1 gives d 0.9 and e 0.1, and from about 0.2 up e stays 0; a woman's tint
    // of 0.1 with skinRed 0.6 gives e 0.4.
    const float e = male ? 1.0f - d : std::clamp(skinRed * 0.5f + tint, 0.0f, 1.0f);
    return {Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector4(1.0f, 1.0f, 1.0f, 1.0f),
            Vector4(0.51f, 0.21f, 0.21f, e)};
}

} // namespace Vornak::dov
