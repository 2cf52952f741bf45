#include "engine/testsupport/ReflectionTestSupport.h"

#include <ranges>

namespace Plinth::Testing {

ClassRegistrySnapshot::ClassRegistrySnapshot()
    : m_state(globalNamespace()->getState()), m_numbered(PNamespace::getClassCount() != 0)
{
    for (const PClassDescriptor* descriptor : PSimpleDoubleListRange<PClassDescriptor>(globalNamespace()->getClasses()))
        m_classes.push_back(const_cast<PClassDescriptor*>(descriptor));
}

ClassRegistrySnapshot::~ClassRegistrySnapshot()
{
    PNamespace::terminateClasses();
    // A parent always lies before its children, so adding from the back prepends every class and
    // gives the old order back.
    for (PClassDescriptor* descriptor : std::views::reverse(m_classes)) {
        globalNamespace()->addClass(*descriptor);
        descriptor->addFlags(PClassDescriptor::Registered);
    }
    if (m_state == PNamespace::Initialised)
        PNamespace::initialiseClasses();
    if (m_numbered) {
        EXPECT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
    }
}

} // namespace Plinth::Testing
