#pragma once
// A list of class descriptors that scripts build through "addCD"; entries stay in the order they
// were added, and the same class may be added more than once.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak {

class ClassDescriptorCollection : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(ClassDescriptorCollection);

    // Appends the class in new storage of exactly the new count; when that cannot be allocated
    // the list stays as it was.
    void addCD(const Plinth::PClassDescriptor& descriptor);

    uint32_t getCount() const { return mDescriptors.getCount(); }
    const Plinth::PClassDescriptor* getDescriptor(uint32_t index) const { return mDescriptors[index]; }

    static void reflectRegister();

    // Copies own exactly the other's entries (no storage when it is empty); a copy that cannot be
    // allocated keeps the old list.
    Plinth::PArray<const Plinth::PClassDescriptor*, 4> mDescriptors;
};

} // namespace Vornak

