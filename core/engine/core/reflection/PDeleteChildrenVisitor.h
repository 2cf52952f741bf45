#pragma once
// Destroys the child objects a header object reports, in place; it frees nothing (the children
// live in the header's storage).
#include "engine/core/reflection/PIChildClassVisitor.h"

namespace Plinth::PInternal {

class PDeleteChildrenVisitor : public PIChildClassVisitor {
public:
    // Runs of non-class types and runs of pointers are left alone.
    void visitChild(void* address, uint32_t count, const PType* type, uint32_t entryFlags) override;
    bool deletesChildren() const override { return true; }
};

} // namespace Plinth::PInternal
