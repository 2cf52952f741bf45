#pragma once
// An input source names one physical input of one device: which device (by index), which
// channels (named values of the input vocabularies, never bare numbers), whether the value is
// inverted and a scale. It holds configuration only; the input mapper computes its value each
// frame from the device states. Resolving repairs invalid channel references (silently, to the
// vocabulary's "Empty") and caches their channel numbers for the mapper.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/core/vocabulary/PInputTypeSemantic.h"
#include "engine/input/PInputSourceKind.h"

namespace Plinth::PInputs {

class PInputSource : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PInputSource);

    virtual ~PInputSource() = default;
    // Recomputes the cached channel numbers from the references; the channelless kinds have none.
    virtual void resolve() {}
    // A new source of the same kind with the same configuration, resolved; null when memory runs out.
    virtual PInputSource* clone() const = 0;
    virtual PInputSourceKind getKind() const = 0;

    // The class of the concrete kind: what the save database stores as the input type, and what
    // normalisation compares with m_typeSemantic.
    const PClassDescriptor* getClass() const { return m_class; }
    // -1 when inverted, else +1.
    float getSign() const { return m_invert ? -1.0f : 1.0f; }

    static void reflectRegister();

    const PClassDescriptor* m_class;
    // The kind the source is meant to be: differs from the class only between a change of kind
    // and the map's next normalisation.
    PInputTypeSemantic* m_typeSemantic;
    uint32_t m_id;
    bool m_invert;
    float m_scale;

protected:
    PInputSource(const PClassDescriptor& sourceClass, PInputSourceKind kind, uint32_t id, bool invert, float scale)
        : m_class(&sourceClass), m_typeSemantic(getInputTypeOf(kind)), m_id(id), m_invert(invert), m_scale(scale)
    {
    }
};

// The parts every kind shares: its class and type, its kind, and a clone that copies it whole.
template <class Derived, PInputSourceKind Kind>
class PInputSourceOf : public PInputSource {
public:
    static constexpr PInputSourceKind kKind = Kind;

    PInputSource* clone() const override
    {
        Derived* copy = new Derived(static_cast<const Derived&>(*this));
        if (copy)
            copy->resolve();
        return copy;
    }
    PInputSourceKind getKind() const override { return Kind; }

protected:
    PInputSourceOf(uint32_t id, bool invert, float scale)
        : PInputSource(getClassDescriptorFor<Derived>(), Kind, id, invert, scale)
    {
    }
};

// A pair of keys: +1 while the positive key is down, -1 while the negative one is.
class PInputSourceKey final : public PInputSourceOf<PInputSourceKey, PInputSourceKind::Key> {
public:
    PLINTH_REFLECTED_CLASS(PInputSourceKey);

    explicit PInputSourceKey(PInputKeySemantic* positive = nullptr, PInputKeySemantic* negative = nullptr,
                             uint32_t id = 0, bool invert = false, float scale = 1.0f);
    // A key numbered below 28 (null included) becomes the key "Empty".
    void resolve() override;

    static void reflectRegister();

    PInputKeySemantic* m_positiveKeySemantic;
    PInputKeySemantic* m_negativeKeySemantic;
    int32_t m_positiveKey = 0;
    int32_t m_negativeKey = 0;
};

// A pair of pad buttons (the analog triggers give their level).
class PInputSourceJoypadButton final : public PInputSourceOf<PInputSourceJoypadButton, PInputSourceKind::JoypadButton> {
public:
    PLINTH_REFLECTED_CLASS(PInputSourceJoypadButton);

    explicit PInputSourceJoypadButton(PInputJoypadButtonSemantic* positive = nullptr,
                                      PInputJoypadButtonSemantic* negative = nullptr, uint32_t id = 0,
                                      bool invert = false, float scale = 1.0f);
    // A button numbered above 26 becomes the pad "Empty"; a null button stays null (channel 0).
    void resolve() override;

    static void reflectRegister();

    PInputJoypadButtonSemantic* m_positiveButtonSemantic;
    PInputJoypadButtonSemantic* m_negativeButtonSemantic;
    int32_t m_positiveButton = 0;
    int32_t m_negativeButton = 0;
};

// One pad axis or stick direction.
class PInputSourceJoypadAxis final : public PInputSourceOf<PInputSourceJoypadAxis, PInputSourceKind::JoypadAxis> {
public:
    PLINTH_REFLECTED_CLASS(PInputSourceJoypadAxis);

    explicit PInputSourceJoypadAxis(PInputAxisSemantic* axis = nullptr, uint32_t id = 0, bool invert = false,
                                    float scale = 1.0f);
    void resolve() override;

    static void reflectRegister();

    PInputAxisSemantic* m_joypadAxisSemantic;
    int32_t m_axis = 0;
};

// One mouse button: 1 while it is down.
class PInputSourceMouseButton final : public PInputSourceOf<PInputSourceMouseButton, PInputSourceKind::MouseButton> {
public:
    PLINTH_REFLECTED_CLASS(PInputSourceMouseButton);

    explicit PInputSourceMouseButton(PInputMouseButtonSemantic* button = nullptr, uint32_t id = 0, bool invert = false,
                                     float scale = 1.0f);
    // Anything but the three mouse buttons (null included) becomes the mouse "Empty".
    void resolve() override;

    static void reflectRegister();

    PInputMouseButtonSemantic* m_mouseButtonSemantic;
    int32_t m_mouseButton = 0;
};

// The mouse's movement along one axis, or its wheel, while the modifier button (if any) is held.
template <PInputSourceKind Kind>
class PInputSourceMouseDelta final : public PInputSourceOf<PInputSourceMouseDelta<Kind>, Kind> {
public:
    explicit PInputSourceMouseDelta(PInputMouseButtonSemantic* modifierButton = nullptr,
                                    PInputKeySemantic* modifierKey = nullptr, uint32_t id = 0, bool invert = false,
                                    float scale = 1.0f);
    // The modifier button as a mouse button's, the modifier key as a key's.
    void resolve() override;

    static void reflectRegister();

    PInputMouseButtonSemantic* m_modifierButtonSemantic;
    PInputKeySemantic* m_modifierKeySemantic;
    int32_t m_modifierButton = 0;
    int32_t m_modifierKey = 0;
};

using PInputSourceMouseDeltaX = PInputSourceMouseDelta<PInputSourceKind::MouseDeltaX>;
using PInputSourceMouseDeltaY = PInputSourceMouseDelta<PInputSourceKind::MouseDeltaY>;
using PInputSourceMouseDeltaWheel = PInputSourceMouseDelta<PInputSourceKind::MouseDeltaWheel>;

// A touch, motion-sensor or vision-tracker reading: no channels of its own.
template <PInputSourceKind Kind>
class PInputSourceReading final : public PInputSourceOf<PInputSourceReading<Kind>, Kind> {
public:
    explicit PInputSourceReading(uint32_t id = 0, bool invert = false, float scale = 1.0f)
        : PInputSourceOf<PInputSourceReading<Kind>, Kind>(id, invert, scale)
    {
    }
};

using PInputSourceTouchDragX = PInputSourceReading<PInputSourceKind::TouchDragX>;
using PInputSourceTouchDragY = PInputSourceReading<PInputSourceKind::TouchDragY>;
using PInputSourceTouchTwoFingerDragX = PInputSourceReading<PInputSourceKind::TouchTwoFingerDragX>;
using PInputSourceTouchTwoFingerDragY = PInputSourceReading<PInputSourceKind::TouchTwoFingerDragY>;
using PInputSourceTouchPinch = PInputSourceReading<PInputSourceKind::TouchPinch>;
using PInputSourceTouchRotate = PInputSourceReading<PInputSourceKind::TouchRotate>;
using PInputSourceMotionQuatX = PInputSourceReading<PInputSourceKind::MotionQuatX>;
using PInputSourceMotionQuatY = PInputSourceReading<PInputSourceKind::MotionQuatY>;
using PInputSourceMotionQuatZ = PInputSourceReading<PInputSourceKind::MotionQuatZ>;
using PInputSourceMotionQuatW = PInputSourceReading<PInputSourceKind::MotionQuatW>;
using PInputSourceMotionAngularVelocityX = PInputSourceReading<PInputSourceKind::MotionAngularVelocityX>;
using PInputSourceMotionAngularVelocityY = PInputSourceReading<PInputSourceKind::MotionAngularVelocityY>;
using PInputSourceMotionAngularVelocityZ = PInputSourceReading<PInputSourceKind::MotionAngularVelocityZ>;
using PInputSourceMotionLinearAccelerationX = PInputSourceReading<PInputSourceKind::MotionLinearAccelerationX>;
using PInputSourceMotionLinearAccelerationY = PInputSourceReading<PInputSourceKind::MotionLinearAccelerationY>;
using PInputSourceMotionLinearAccelerationZ = PInputSourceReading<PInputSourceKind::MotionLinearAccelerationZ>;
using PInputSourceVisionTrackerX = PInputSourceReading<PInputSourceKind::VisionTrackerX>;
using PInputSourceVisionTrackerY = PInputSourceReading<PInputSourceKind::VisionTrackerY>;
using PInputSourceVisionTrackerZ = PInputSourceReading<PInputSourceKind::VisionTrackerZ>;

// The descriptors of the template kinds, one per kind.
PClassDescriptor& getInputSourceDescriptor(PInputSourceKind kind);

template <PInputSourceKind Kind>
PClassDescriptor& getStaticClassDescriptor(PClassTag<PInputSourceMouseDelta<Kind>>)
{
    return getInputSourceDescriptor(Kind);
}

template <PInputSourceKind Kind>
PClassDescriptor& getStaticClassDescriptor(PClassTag<PInputSourceReading<Kind>>)
{
    return getInputSourceDescriptor(Kind);
}

// A blank source of the kind (id 0, not inverted, scale 1, resolved); null when memory runs out.
PInputSource* createInputSource(PInputSourceKind kind);

} // namespace Plinth::PInputs
