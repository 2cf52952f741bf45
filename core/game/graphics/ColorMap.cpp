/*
 * Finds palette colours by asset name and cell, and answers a fixed colour when the map or the
 * cell is not there. getColorFromAsset resolves the name through getColorMapAsset and reads the
 * cell with getColor: a missing map gives opaque white, a cell outside the grid opaque black. The
 * reflectRegister methods bind the data members to their class descriptors by name.
 */
#include "game/graphics/ColorMap.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PAssetReference.h"

namespace Vornak::Graphics {

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(sColorRgbaClass, Plinth::PCompiledClassDescriptor<ColorRgba>("ColorRgba"));
PLINTH_CLASS_DESCRIPTOR(sColorMapClass, Plinth::PCompiledClassDescriptor<ColorMap>("ColorMap"));

// getColor returns this object by reference, so it has to outlive the call.
const ColorRgba ColorMap::kOutOfRange(0.0f, 0.0f, 0.0f, 1.0f);
const ColorRgba ColorMap::kMissingAsset(1.0f, 1.0f, 1.0f, 1.0f);

void ColorRgba::reflectRegister() { Plinth::bindMember<"mValues", &ColorRgba::mValues>(sColorRgbaClass); }

Vector4 ColorRgba::toVector4() const { return Vector4(mValues[0], mValues[1], mValues[2], mValues[3]); }

Vector3 ColorRgba::toVector3() const { return Vector3(mValues[0], mValues[1], mValues[2]); }

// Exact comparison without tolerance: a channel one rounding step apart makes the colours unequal,
// and a NaN channel makes a colour unequal even to itself.
bool ColorRgba::operator==(const ColorRgba& other) const
{
    for (uint32_t i = 0; i < 4; ++i)
        if (mValues[i] != other.mValues[i])
            return false;
    return true;
}

void ColorMap::reflectRegister()
{
    Plinth::getClassDescriptorFor<Plinth::PArray<ColorRgba>>("PArray<ColorRgba>");
    Plinth::bindMember<"mMap", &ColorMap::mMap>(sColorMapClass);
    Plinth::bindMember<"mWidth", &ColorMap::mWidth>(sColorMapClass);
    Plinth::bindMember<"mHeight", &ColorMap::mHeight>(sColorMapClass);
}

const ColorRgba& ColorMap::getColor(uint32_t x, uint32_t y) const
{
    // The column needs its own test: in a grid 4 wide, (5, 0) would otherwise become index 5,
    // which is cell (1, 1).
    if (x >= mWidth || y >= mHeight)
        return kOutOfRange;
    const uint32_t index = y * mWidth + x;
    // A grid larger than its colours reads as out of range rather than past the array.
    return index < mMap.getCount() ? mMap[index] : kOutOfRange;
}

ColorMap* getColorMapAsset(const char* name)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name);
    if (!reference) {
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to obtain asset reference to ColorMap %s\n", name);
        return nullptr;
    }
    // The static_cast at the end checks nothing, so the asset's type has to be tested before it.
    if (!reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<ColorMap>())) {
        Plinth::PError::report(Plinth::PChannel::Error, "Asset referenced by %s is not a ColorMap!\n", name);
        return nullptr;
    }
    return static_cast<ColorMap*>(static_cast<Plinth::PBase*>(reference->getAsset().m_object));
}

ColorRgba getColorFromAsset(const char* name, uint32_t x, uint32_t y)
{
    const ColorMap* map = getColorMapAsset(name);
    return map ? map->getColor(x, y) : ColorMap::kMissingAsset;
}

} // namespace Vornak::Graphics
