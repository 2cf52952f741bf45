#pragma once
// How the cluster reader and writer see an array member: whether its elements lie outside the
// object (and so travel as fixups) and whether they are pointers.
namespace Plinth {
class PClassDataMember;
}

namespace Plinth::PSerialization::PBinary {

// A dynamic array behind a pointer, an engine array or a shared array; with an object, a shared
// array that keeps its single element inside does not count.
bool isOutsideArray(const PClassDataMember& member);
bool isOutsideArray(const PClassDataMember& member, const void* object);
// Whether an array's elements are pointers: the engine containers say so on their element member.
bool holdsPointers(const PClassDataMember& member);

} // namespace Plinth::PSerialization::PBinary
