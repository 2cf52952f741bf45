#pragma once
// Named input numbers: keys, pad buttons, mouse buttons, axes, and the channels that take any key
// or button. Input maps and loaded clusters refer to them by name; input sources read their number.
// A name has the same number in every family that lists it. All values are static objects, listed
// during static construction.
#include <cstdint>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PInputs {

template <class T>
class PInputCodeSemantic : public PNamedSemantic<T> {
public:
    // Listed unless the name is null or a listed value of the family has it already.
    PInputCodeSemantic(const char* name, int32_t value) : PNamedSemantic<T>(name), m_value(value) {}

    // The input number that input sources read for this value.
    int32_t getValue() const { return m_value; }

    int32_t m_value;
};

// "Empty", "Key_A" ... "Key_AccentGrave".
class PInputKeySemantic final : public PInputCodeSemantic<PInputKeySemantic> {
public:
    using PInputCodeSemantic::PInputCodeSemantic;
};

// "Empty", "Button_0" ... "Button_15" and their pad-specific aliases ("Button_Cross", "Button_A"...).
class PInputJoypadButtonSemantic final : public PInputCodeSemantic<PInputJoypadButtonSemantic> {
public:
    using PInputCodeSemantic::PInputCodeSemantic;
};

// "Empty", "Button_LeftMB", "Button_MiddleMB", "Button_RightMB".
class PInputMouseButtonSemantic final : public PInputCodeSemantic<PInputMouseButtonSemantic> {
public:
    using PInputCodeSemantic::PInputCodeSemantic;
};

// "XAxis_0" ... "ZAxis_2" and "Gyro"; there is no "Empty" axis.
class PInputAxisSemantic final : public PInputCodeSemantic<PInputAxisSemantic> {
public:
    using PInputCodeSemantic::PInputCodeSemantic;
};

// Every key, pad button and mouse button, "Empty" once.
class PInputChannelSemantic final : public PInputCodeSemantic<PInputChannelSemantic> {
public:
    using PInputCodeSemantic::PInputCodeSemantic;
};

} // namespace PInputs

// Each named after its family ("PInputKeySemantic"...).
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputs::PInputKeySemantic>();
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputs::PInputJoypadButtonSemantic>();
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputs::PInputMouseButtonSemantic>();
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputs::PInputAxisSemantic>();
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputs::PInputChannelSemantic>();

} // namespace Plinth
