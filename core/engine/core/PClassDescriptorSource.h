#pragma once
// Where the class descriptor of a C++ class comes from: each reflected class specialises
// PClassDescriptorSource with a `get()` answering its static descriptor; the array containers
// build theirs on first use (their `get` also takes the name the first caller gives them).
namespace Plinth {

class PClassDescriptor;

template <class T>
struct PClassDescriptorSource {};

template <class T, class... Arguments>
PClassDescriptor& getClassDescriptorFor(Arguments... arguments)
{
    return PClassDescriptorSource<T>::get(arguments...);
}

} // namespace Plinth
