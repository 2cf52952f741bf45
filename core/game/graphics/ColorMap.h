#pragma once
// Palettes kept as assets: a grid of colours looked up by column and row. A character's skin tone,
// its team's colours and its glove colour are cells of such maps, written into material parameters.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Graphics {

class ColorRgba : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(ColorRgba);

    ColorRgba() = default;
    ColorRgba(float red, float green, float blue, float alpha) : mValues{red, green, blue, alpha} {}

    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector4 toVector4() const;
    Vectormath::Scalar::Aos::Vector3 toVector3() const;
    bool operator==(const ColorRgba& other) const;

    float mValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class ColorMap : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(ColorMap);

    // What a lookup outside the grid answers, and what a missing map answers.
    static const ColorRgba kOutOfRange;
    static const ColorRgba kMissingAsset;

    static void reflectRegister();

    // The cell at column x, row y; kOutOfRange outside the grid.
    const ColorRgba& getColor(uint32_t x, uint32_t y) const;

    // Row after row: cell (x, y) is element y x mWidth + x.
    Plinth::PArray<ColorRgba> mMap;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
};

// The colour map published under the name; null, reported on the error channel, when nothing is
// published there or what is published is not a colour map.
ColorMap* getColorMapAsset(const char* name);
// The cell of the named map; kMissingAsset (after the report) without a map.
ColorRgba getColorFromAsset(const char* name, uint32_t x, uint32_t y);

} // namespace Vornak::Graphics
