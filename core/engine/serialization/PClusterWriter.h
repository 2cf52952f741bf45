#pragma once
// The cluster writer: stores live reflected objects as a cluster file that the cluster reader
// loads back. It gathers the objects to store (a whole cluster, or everything reachable from one
// object) into instance lists, one per class, turns every pointer, array and string into a fixup,
// describes the classes in a packed namespace and writes the sections in file order, in either
// byte order. Objects that another loaded cluster publishes are not stored: pointers to them
// become imports of the asset's name. Run-time classes are stored with their members, laid out as
// a registered target platform lays them out when the options name one (compiled classes keep the
// running layout). The objects themselves are never changed.
#include <cstdint>

#include "engine/serialization/PClusterHeader.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
class PClassDescriptor;
} // namespace Plinth

namespace Plinth::PSerialization {
class PStreamWriter;
class PInstanceListConvert;
} // namespace Plinth::PSerialization

namespace Plinth::PSerialization::PBinary {

struct PSaveOptions {
    uint32_t m_platformID = PlatformIDD3D11;
    // Stored pointer slots are the running program's: the writer does not read this.
    uint32_t m_pointerSize = 4;
    // 1: the running program's byte order; any other value writes the other order.
    uint8_t m_byteOrder = 1;
    uint8_t m_reserved = 1;
};

// PE_NOT_INITIALISED before the serialization module starts, PE_INSUFFICIENT_INFORMATION for a
// cluster whose asset imports are not resolved, PE_UNKNOWN_ERROR when a write fails,
// PE_OUT_OF_MEMORY also for more imports than the file can number,
// PE_OUT_OF_MEMORY, PE_NOT_FOUND for a pointer the writer cannot place, PE_WRONG_TYPE for a
// pointer to a value that cannot be stored; the converter's results pass through.
PResult writeCluster(const PCluster& cluster, PStreamWriter& stream, const PSaveOptions& options);
PResult writeCluster(const PCluster& cluster, PStreamWriter& stream, const PSaveOptions& options,
                     PInstanceListConvert& converter);
// Everything reachable from one object, whose PBase address is given; the object itself is stored
// even when another cluster publishes it.
PResult writeObject(void* object, const PClassDescriptor& objectClass, PStreamWriter& stream,
                    const PSaveOptions& options);

} // namespace Plinth::PSerialization::PBinary
