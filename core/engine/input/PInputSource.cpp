/*
 * Gives each kind of input source its class, reflection descriptor and factory, and turns the
 * semantics a source refers to into channel numbers. Two arrays built at compile time are indexed
 * by the kind, so creating a source or finding its descriptor is a plain lookup. Constructors
 * store the semantics and then call resolve, which replaces unusable ones and caches the channels
 * the mapper reads. The semantics are the reflected data and the channels are derived from them,
 * so resolve has to run again whenever a semantic changes.
 */
#include "engine/input/PInputSource.h"

#include <array>
#include <utility>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PInputs {

namespace {

using Kind = PInputSourceKind;

// Kinds without settings of their own use the general reading class. A kind with its own class
// needs a specialisation below, or the factory and the descriptor will both use the general one.
template <Kind K>
struct KindClassOf {
    using Type = PInputSourceReading<K>;
};
template <>
struct KindClassOf<Kind::Key> {
    using Type = PInputSourceKey;
};
template <>
struct KindClassOf<Kind::JoypadButton> {
    using Type = PInputSourceJoypadButton;
};
template <>
struct KindClassOf<Kind::JoypadAxis> {
    using Type = PInputSourceJoypadAxis;
};
template <>
struct KindClassOf<Kind::MouseButton> {
    using Type = PInputSourceMouseButton;
};
template <>
struct KindClassOf<Kind::MouseDeltaX> {
    using Type = PInputSourceMouseDeltaX;
};
template <>
struct KindClassOf<Kind::MouseDeltaY> {
    using Type = PInputSourceMouseDeltaY;
};
template <>
struct KindClassOf<Kind::MouseDeltaWheel> {
    using Type = PInputSourceMouseDeltaWheel;
};

template <Kind K>
using KindClass = typename KindClassOf<K>::Type;

} // namespace

// The base is stored with alignment 16 and never built through reflection.
PLINTH_CLASS_DESCRIPTOR(s_sourceDescriptor,
                        PCompiledClassDescriptor<PInputSource, PBase, PClassDescriptorAbstract, 16>("PInputSource"));

namespace {

// One descriptor per kind, with PInputSource as the parent class.
template <Kind K>
PCompiledClassDescriptor<KindClass<K>, PInputSource> s_kindDescriptor(getInputSourceClassName(K));

template <size_t... I>
constexpr auto makeKindDescriptors(std::index_sequence<I...>)
{
    // Expands to one address per kind in numeric order, so entry i belongs to Kind(i). This relies
    // on the kinds running from 0 without gaps up to kInputSourceKindCount.
    return std::array<PClassDescriptor*, sizeof...(I)>{&s_kindDescriptor<Kind(I)>...};
}
constexpr auto KindDescriptors = makeKindDescriptors(std::make_index_sequence<kInputSourceKindCount>());

template <size_t... I>
constexpr auto makeFactories(std::index_sequence<I...>)
{
    using Factory = PInputSource* (*)();
    // The unary plus turns each captureless lambda into a plain function pointer, so that all of
    // them fit one array type.
    return std::array<Factory, sizeof...(I)>{
        +[]() -> PInputSource* { return new KindClass<Kind(I)>(); }...};
}
constexpr auto Factories = makeFactories(std::make_index_sequence<kInputSourceKindCount>());

// A null semantic counts as channel 0, which lets the checks below accept null without a test of
// their own.
template <class Value>
int32_t channelOf(const Value* value)
{
    return value ? value->getValue() : 0;
}

constexpr int32_t kFirstKeyChannel = 28;
constexpr int32_t kLastJoypadButtonChannel = 26;
constexpr int32_t kFirstMouseButtonChannel = 11;
constexpr int32_t kLastMouseButtonChannel = 13;

// Null has channel 0, below 28, so it becomes Empty too. The Empty semantic is looked up once, on
// the first call, so the semantics must be available by then.
PInputKeySemantic* validKey(PInputKeySemantic* key)
{
    static PInputKeySemantic* const empty = PInputKeySemantic::findByName("Empty");
    return channelOf(key) < kFirstKeyChannel ? empty : key;
}

// Only the upper end is checked: channel 26 is kept and 27 becomes Empty. Null has channel 0 and
// so stays null, unlike in validKey.
PInputJoypadButtonSemantic* validJoypadButton(PInputJoypadButtonSemantic* button)
{
    static PInputJoypadButtonSemantic* const empty = PInputJoypadButtonSemantic::findByName("Empty");
    return channelOf(button) > kLastJoypadButtonChannel ? empty : button;
}

// Channels 11 to 13 are kept; anything else, null included, becomes Empty.
PInputMouseButtonSemantic* validMouseButton(PInputMouseButtonSemantic* button)
{
    static PInputMouseButtonSemantic* const empty = PInputMouseButtonSemantic::findByName("Empty");
    const int32_t channel = channelOf(button);
    return button && channel >= kFirstMouseButtonChannel && channel <= kLastMouseButtonChannel ? button : empty;
}

} // namespace

// These overloads return the same objects as the lookup by kind, so both routes register into and
// read from one descriptor.
PClassDescriptor& getStaticClassDescriptor(PClassTag<PInputSourceKey>) { return *KindDescriptors[size_t(Kind::Key)]; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<PInputSourceJoypadButton>)
{
    return *KindDescriptors[size_t(Kind::JoypadButton)];
}
PClassDescriptor& getStaticClassDescriptor(PClassTag<PInputSourceJoypadAxis>)
{
    return *KindDescriptors[size_t(Kind::JoypadAxis)];
}
PClassDescriptor& getStaticClassDescriptor(PClassTag<PInputSourceMouseButton>)
{
    return *KindDescriptors[size_t(Kind::MouseButton)];
}

// The kind is used as an index without a check, so it must be below kInputSourceKindCount.
PClassDescriptor& getInputSourceDescriptor(PInputSourceKind kind) { return *KindDescriptors[size_t(kind)]; }

// Returns a new default-constructed object as a base pointer; nothing here keeps hold of it, so
// the caller has to.
PInputSource* createInputSource(PInputSourceKind kind) { return Factories[size_t(kind)](); }

// The common members are bound once, on the parent descriptor that the kinds' descriptors name.
// The strings are the names reflection knows, so renaming a member means deciding about its string
// as well.
void PInputSource::reflectRegister()
{
    PClassDescriptor& descriptor = s_sourceDescriptor;
    bindMember<"m_typeSemantic", &PInputSource::m_typeSemantic>(descriptor);
    bindMember<"m_id", &PInputSource::m_id>(descriptor);
    bindMember<"m_invert", &PInputSource::m_invert>(descriptor);
    bindMember<"m_scale", &PInputSource::m_scale>(descriptor);
}

PInputSourceKey::PInputSourceKey(PInputKeySemantic* positive, PInputKeySemantic* negative, uint32_t id, bool invert,
                                 float scale)
    : PInputSourceOf(id, invert, scale), m_positiveKeySemantic(positive), m_negativeKeySemantic(negative)
{
    // Resolving here makes the channels usable as soon as the source is built.
    resolve();
}

void PInputSourceKey::resolve()
{
    // The semantics are replaced before the channels are taken from them; in the other order a
    // rejected key would leave its old channel behind. A key with channel 12, for example, ends as
    // Empty with Empty's channel.
    m_positiveKeySemantic = validKey(m_positiveKeySemantic);
    m_negativeKeySemantic = validKey(m_negativeKeySemantic);
    m_positiveKey = channelOf(m_positiveKeySemantic);
    m_negativeKey = channelOf(m_negativeKeySemantic);
}

void PInputSourceKey::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PInputSourceKey>();
    // Only the semantics are bound. The channels are left out because resolve can always work them
    // out again.
    bindMember<"m_positiveKeySemantic", &PInputSourceKey::m_positiveKeySemantic>(descriptor);
    bindMember<"m_negativeKeySemantic", &PInputSourceKey::m_negativeKeySemantic>(descriptor);
}

PInputSourceJoypadButton::PInputSourceJoypadButton(PInputJoypadButtonSemantic* positive,
                                                   PInputJoypadButtonSemantic* negative, uint32_t id, bool invert,
                                                   float scale)
    : PInputSourceOf(id, invert, scale), m_positiveButtonSemantic(positive), m_negativeButtonSemantic(negative)
{
    resolve();
}

void PInputSourceJoypadButton::resolve()
{
    // Running this again changes nothing more unless a semantic was changed in between.
    m_positiveButtonSemantic = validJoypadButton(m_positiveButtonSemantic);
    m_negativeButtonSemantic = validJoypadButton(m_negativeButtonSemantic);
    m_positiveButton = channelOf(m_positiveButtonSemantic);
    m_negativeButton = channelOf(m_negativeButtonSemantic);
}

void PInputSourceJoypadButton::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PInputSourceJoypadButton>();
    bindMember<"m_positiveButtonSemantic", &PInputSourceJoypadButton::m_positiveButtonSemantic>(descriptor);
    bindMember<"m_negativeButtonSemantic", &PInputSourceJoypadButton::m_negativeButtonSemantic>(descriptor);
}

PInputSourceJoypadAxis::PInputSourceJoypadAxis(PInputAxisSemantic* axis, uint32_t id, bool invert, float scale)
    : PInputSourceOf(id, invert, scale), m_joypadAxisSemantic(axis)
{
    resolve();
}

// Axes are not replaced by an Empty semantic. A null axis gives channel 0, for which the mapper
// reads 0.
void PInputSourceJoypadAxis::resolve() { m_axis = channelOf(m_joypadAxisSemantic); }

void PInputSourceJoypadAxis::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PInputSourceJoypadAxis>();
    bindMember<"m_joypadAxisSemantic", &PInputSourceJoypadAxis::m_joypadAxisSemantic>(descriptor);
}

PInputSourceMouseButton::PInputSourceMouseButton(PInputMouseButtonSemantic* button, uint32_t id, bool invert,
                                                 float scale)
    : PInputSourceOf(id, invert, scale), m_mouseButtonSemantic(button)
{
    resolve();
}

void PInputSourceMouseButton::resolve()
{
    // A button outside the accepted range is dropped from the semantic itself, so reflection sees
    // the replacement too.
    m_mouseButtonSemantic = validMouseButton(m_mouseButtonSemantic);
    m_mouseButton = channelOf(m_mouseButtonSemantic);
}

void PInputSourceMouseButton::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PInputSourceMouseButton>();
    bindMember<"m_mouseButtonSemantic", &PInputSourceMouseButton::m_mouseButtonSemantic>(descriptor);
}

template <PInputSourceKind K>
PInputSourceMouseDelta<K>::PInputSourceMouseDelta(PInputMouseButtonSemantic* modifierButton,
                                                  PInputKeySemantic* modifierKey, uint32_t id, bool invert, float scale)
    : PInputSourceOf<PInputSourceMouseDelta<K>, K>(id, invert, scale), m_modifierButtonSemantic(modifierButton),
      m_modifierKeySemantic(modifierKey)
{
    resolve();
}

template <PInputSourceKind K>
void PInputSourceMouseDelta<K>::resolve()
{
    // The mapper treats modifier channel 0 as no modifier; with any other channel the motion
    // counts only while that button is down.
    m_modifierButtonSemantic = validMouseButton(m_modifierButtonSemantic);
    m_modifierKeySemantic = validKey(m_modifierKeySemantic);
    m_modifierButton = channelOf(m_modifierButtonSemantic);
    m_modifierKey = channelOf(m_modifierKeySemantic);
}

// Each of the three classes registers its own members.
template <PInputSourceKind K>
void PInputSourceMouseDelta<K>::reflectRegister()
{
    // The descriptor is found by kind, since the one template serves three classes.
    PClassDescriptor& descriptor = getInputSourceDescriptor(K);
    bindMember<"m_modifierButtonSemantic", &PInputSourceMouseDelta::m_modifierButtonSemantic>(descriptor);
    bindMember<"m_modifierKeySemantic", &PInputSourceMouseDelta::m_modifierKeySemantic>(descriptor);
}

// The member definitions are in this source file, so these lines make the code other files link
// against. A further delta kind needs a line here as well as a KindClassOf specialisation.
template class PInputSourceMouseDelta<Kind::MouseDeltaX>;
template class PInputSourceMouseDelta<Kind::MouseDeltaY>;
template class PInputSourceMouseDelta<Kind::MouseDeltaWheel>;

} // namespace Plinth::PInputs
