#pragma once
// The visitor a header class hands each run of the child objects it owns: (address of the run,
// count, type, entry flags). Serialization walks header objects with it; destroying a header
// object destroys its children through it.
#include <cstdint>

namespace Plinth {

class PType;

class PIChildClassVisitor {
public:
    // Entry flag: the run holds pointers to the children, not the children themselves.
    static constexpr uint32_t EntryIsPointer = 0x2;

    virtual ~PIChildClassVisitor() = default;
    virtual void visitChild(void* address, uint32_t count, const PType* type, uint32_t entryFlags) = 0;
    // The run together with the place it takes in the layout being produced; visitors that do
    // not lay anything out see the run alone.
    virtual void visitChildArray(void* address, uint32_t count, const PType* type, uint32_t entryFlags,
                                 const void* position)
    {
        (void)position;
        visitChild(address, count, type, entryFlags);
    }
    // True only for the visitor that destroys the children: a class whose children own nothing
    // need not enumerate them for it.
    virtual bool deletesChildren() const { return false; }
};

} // namespace Plinth
