#pragma once
// What named-value tests share: a family's names in list order, read through its descriptor,
// straight from the family's list or from a range of values.
#include <set>
#include <string>
#include <type_traits>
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

// The names of a range of values or of pointers to them, in range order.
template <class Range>
Names valueNames(const Range& values)
{
    Names names;
    for (const auto& value : values) {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(value)>>)
            names.push_back(value->getName());
        else
            names.push_back(value.getName());
    }
    return names;
}

inline bool allDistinct(const Names& names)
{
    return std::set<std::string>(names.begin(), names.end()).size() == names.size();
}

} // namespace Plinth::Testing
