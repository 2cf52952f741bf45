#pragma once
// What cluster tests register before their own classes: the core types, the base class, the
// serialization module, and the value classes that reflected members name.
#include <initializer_list>

#include "engine/core/containers/PString.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PType.h"
#include "engine/serialization/PUtilitySerialization.h"

namespace Plinth::Testing {

// `moreValues` are value classes the test's own members name besides the common ones.
inline void registerClusterReflection(std::initializer_list<PClassDescriptor*> moreValues = {})
{
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    PSerialization::PUtilitySerialization::instance().initialize();
    for (std::initializer_list<PClassDescriptor*> values :
         {std::initializer_list<PClassDescriptor*>{&getClassDescriptorFor<PString>(),
                                                   &getClassDescriptorFor<PClassDescriptor>(),
                                                   &getClassDescriptorFor<PMatrix4x3>(), &getClassDescriptorFor<PMatrix4>(),
                                                   &getClassDescriptorFor<Vectormath::Scalar::Aos::Matrix4>()},
          moreValues}) {
        for (PClassDescriptor* value : values) {
            value->registerClass();
            value->addToNamespace();
        }
    }
}

} // namespace Plinth::Testing
