#pragma once
// The descriptor of an engine class that has no code of its own yet: its name, reflected parent and
// kind come from the engine's class vocabulary (PEngineClassVocabulary). Such a class adds no bytes
// to its parent, so its objects are objects of its layout class, the nearest ancestor with code,
// whose descriptor builds and destroys them; scripts and loads see the parent's hooks. Its three
// images are static buffers of the layout class's size.
#include <cstdint>

#include "PClassDescriptor.h"

namespace Plinth {

class PClassDescriptorVocabulary : public PClassDescriptor {
public:
    // A class of the global namespace whose flags word holds only `kindFlags`; `images` holds the
    // default, validation and write-mask images one after the other, each `size` rounded up to 16.
    // Only the parent's and the layout class's addresses are taken.
    PClassDescriptorVocabulary(const char* name, const PClassDescriptor& parent, const PClassDescriptor& layoutClass,
                               uint32_t size, uint32_t alignment, uint32_t kindFlags, unsigned char* images);

    bool endianSwap(void* base, bool toNative) const override;
    // Creatable kinds build what the layout class builds; a class of no bytes has nothing to build.
    bool constructInstance(void* blockStart) const override;
    bool destructInstance(void* base) const override;
    void registerClass() override;
    int32_t scriptIndex(void* base, lua_State* state, const char* name) const override;
    PResult fixupInstance(PInstanceList& instanceList) const override;

    static constexpr uint32_t imageSize(uint32_t size) { return (size + 15) & ~uint32_t(15); }

private:
    const PClassDescriptor* m_layoutClass;
};

} // namespace Plinth
