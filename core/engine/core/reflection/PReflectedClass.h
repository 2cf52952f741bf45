#pragma once
// Where the class descriptor of a C++ class comes from. A reflected class declares
// PLINTH_REFLECTED_CLASS(Class) in the public part of its own definition and defines that function
// next to its static descriptor. Argument-dependent lookup finds it from any namespace, and only
// for that exact class: a derived class never answers with its parent's descriptor. Types that
// cannot carry the declaration (the vector-maths values, the array containers built on first use,
// whose function also takes the name the first caller gives them) overload the function in Plinth.
// PLINTH_CLASS_DESCRIPTOR defines a class's static descriptor and that function in one line.
namespace Plinth {

class PClassDescriptor;

// Names a class to the lookup; never made except as an argument.
template <class T>
struct PClassTag {};

#define PLINTH_REFLECTED_CLASS(Class) \
    friend ::Plinth::PClassDescriptor& getStaticClassDescriptor(::Plinth::PClassTag<Class>)

// Defines the static descriptor `object` (a compiled descriptor kind, which names its class) where
// it stands, so that a unit's descriptors are built, and take their class indices, in the order they
// are written; and the class's lookup, which answers with it. At namespace scope in the class's own
// namespace: `PLINTH_CLASS_DESCRIPTOR(s_cameraDescriptor, PCompiledClassDescriptor<PCamera>("PCamera"));`
#define PLINTH_CLASS_DESCRIPTOR(object, ...)                                                           \
    static auto object = __VA_ARGS__;                                                                  \
    ::Plinth::PClassDescriptor& getStaticClassDescriptor(                                              \
        ::Plinth::PClassTag<decltype(object)::ReflectedClass>)                                         \
    {                                                                                                  \
        return object;                                                                                 \
    }

template <class T, class... Arguments>
concept PReflectedClass = requires(Arguments... arguments) { getStaticClassDescriptor(PClassTag<T>{}, arguments...); };

template <class T, class... Arguments>
    requires PReflectedClass<T, Arguments...>
PClassDescriptor& getClassDescriptorFor(Arguments... arguments)
{
    return getStaticClassDescriptor(PClassTag<T>{}, arguments...);
}

} // namespace Plinth
