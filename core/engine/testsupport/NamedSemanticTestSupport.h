#pragma once
// What named-value tests share: a family's names in list order, read through its descriptor or
// straight from the family's list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/containers/PArray.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth::Testing {

using Names = std::vector<std::string>;

inline Names namesOf(const PNamedSemanticDescriptor& descriptor)
{
    PArray<void*> values;
    EXPECT_EQ(descriptor.getValues(values), PE_OK);
    Names names;
    for (uint32_t i = 0; i < values.getCount(); ++i)
        names.push_back(descriptor.getValueName(values[i]));
    return names;
}

template <class T>
Names listedNames()
{
    Names names;
    for (const T* value = T::getFirst(); value; value = value->getNext())
        names.push_back(value->getName());
    return names;
}

} // namespace Plinth::Testing
