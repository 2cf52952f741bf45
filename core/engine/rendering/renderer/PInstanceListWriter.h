#pragma once
// A list of mesh instances that is written in stretches side by side on the job pool, so that the
// job path of drawing cuts and records the first stretches while later ones are still being written.
#include <cstddef>
#include <cstdint>

namespace Plinth::PRendering {

class PMeshInstance;

class PInstanceListWriter {
public:
    static constexpr uint32_t kMaxStretches = 32;

    // At most kMaxStretches, in list order.
    virtual uint32_t getStretchCount() const = 0;
    // Writes stretch i into `list` on a worker, in that worker's scratch, and answers the places
    // [begin, end) it wrote: each stretch begins where the one before it ends, the first at 0.
    virtual void writeStretch(uint32_t i, PMeshInstance** list, void* scratch, size_t& begin, size_t& end) const = 0;

protected:
    ~PInstanceListWriter() = default;
};

} // namespace Plinth::PRendering
