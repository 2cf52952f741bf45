// The class descriptors of the rendering module's GPU resources (textures, render targets, sampler
// states and buffers) with their registered members and script methods; the module's utility
// object registers them.
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/PConstantBuffer.h"

namespace Plinth::PRendering {

// Class, reflected parent, descriptor kind; parents before children, so that every descriptor is
// built after its parent's.
#define PLINTH_RESOURCE_CLASSES(X)                                            \
    X(PConstantBufferBase, PBase, PClassDescriptorConcrete)                   \
    X(PConstantBufferD3D11, PConstantBufferBase, PClassDescriptorConcrete)    \
    X(PConstantBuffer, PConstantBufferD3D11, PClassDescriptorConcrete)

#define PLINTH_DEFINE_DESCRIPTOR(Class, Parent, Kind) \
    PLINTH_CLASS_DESCRIPTOR(s_##Class, PCompiledClassDescriptor<Class, Parent, Kind>(#Class));
PLINTH_RESOURCE_CLASSES(PLINTH_DEFINE_DESCRIPTOR)
#undef PLINTH_DEFINE_DESCRIPTOR

namespace {

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

// A class that registers nothing of its own: it joins the type registry and its namespace.
void registerBare(PClassDescriptor& descriptor)
{
    PType::registerType(&descriptor);
    descriptor.addToNamespace();
}

} // namespace

#define PLINTH_DEFINE_BARE_REGISTRATION(Class) \
    void Class::reflectRegister() { registerBare(s_##Class); }
PLINTH_DEFINE_BARE_REGISTRATION(PConstantBufferD3D11)
PLINTH_DEFINE_BARE_REGISTRATION(PConstantBuffer)
#undef PLINTH_DEFINE_BARE_REGISTRATION

void PConstantBufferBase::reflectRegister()
{
    PClassDescriptor& d = s_PConstantBufferBase;
    PType::registerType(&d);
    bindMember<"m_size", &PConstantBufferBase::m_size>(d, kReadOnly);
    d.addToNamespace();
}

} // namespace Plinth::PRendering
