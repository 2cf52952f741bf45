// The three images of a class: default (the bytes of a freshly made object), validation (0x00
// under data members, 0xFF elsewhere) and write mask (0xFF where stored data may set a byte).
#include <algorithm>
#include <cstring>

#include "engine/core/vocabulary/PAnnotationSemantic.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/diagnostics/PError.h"

namespace Plinth {

namespace {

// Laid under both buffers before a compiled class is constructed in them, so bytes the constructor
// leaves alone compare equal and do not count as a difference.
constexpr unsigned char kUnbuiltByte = 0xA5;
// In the write mask the two values below change sense: 0xFF opens a byte to stored data and 0x00
// closes it, so kOutsideMembers also serves there as writable and kUnderMember as read-only.
constexpr unsigned char kOutsideMembers = 0xFF;
constexpr unsigned char kUnderMember = 0x00;

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

// Where the parent's images go inside this class's images, or -1 when they do not fit.
int64_t parentImageShift(const PClassDescriptor& descriptor, const PClassDescriptor& parent)
{
    // The images start at the allocated block, and the shift makes the two PBase parts coincide.
    // With PBase at 16 here and at 0 in the parent the shift is 16; a 32-byte parent then ends at
    // 48, which fits a class of 64 bytes but gives -1 for one of 40.
    const int64_t shift =
        int64_t(descriptor.getOffsetToBaseInAllocatedBlock()) - parent.getOffsetToBaseInAllocatedBlock();
    return shift >= 0 && shift + parent.getSize() <= descriptor.getSize() ? shift : -1;
}

// The offset of a member inside an image of its owner class.
int64_t imagePosition(const PClassDescriptor& descriptor, const PClassDataMember& member)
{
    // m_offset less getOffsetToBase() is the distance from the PBase part, and the block offset
    // turns that into a place in the image. A member at 24, with PBase at 8 in the object and 16
    // in the block, lies at 32.
    return int64_t(descriptor.getOffsetToBaseInAllocatedBlock()) + member.m_offset - descriptor.getOffsetToBase();
}

// Copies `size` bytes of a member class's image, or fills them with `missing` without one; a
// size beyond the member class's own image is filled too.
void copyImage(unsigned char* target, const unsigned char* image, uint32_t imageSize, uint32_t size,
               unsigned char missing)
{
    // With size 12 and an 8-byte image, 8 bytes are copied and the last 4 filled; a null image
    // copies nothing and fills all 12.
    const uint32_t copied = image ? std::min(size, imageSize) : 0;
    if (copied)
        memcpy(target, image, copied);
    memset(target + copied, missing, size - copied);
}

} // namespace

// Builds the images on first use, for the three getters below and constructFromDefault. A class
// without image storage passes through on each call, since buildDefaultImage then returns before
// setting ImagesBuilt, and its getters answer null.
void PClassDescriptor::ensureImages() const
{
    if (m_flags & ImagesBuilt)
        return;
    auto* self = const_cast<PClassDescriptor*>(this);
    if (!(m_flags & Registered))
        self->registerClass();
    // Registration adds the data members and may have led to the images being built already;
    // building again would discard them.
    if (m_flags & ImagesBuilt)
        return;
    // The default image comes first because it uses the validation buffer as scratch space, which
    // layoutDataMembers then refills with the real validation bytes.
    self->buildDefaultImage(nullptr);
    self->layoutDataMembers(nullptr);
}

const unsigned char* PClassDescriptor::getDefaultBuffer() const
{
    ensureImages();
    return m_defaultBuffer;
}

const unsigned char* PClassDescriptor::getValidationBuffer() const
{
    ensureImages();
    return m_validationBuffer;
}

const unsigned char* PClassDescriptor::getWriteMaskBuffer() const
{
    ensureImages();
    return m_writeMaskBuffer;
}

// Fills the default image once. A runtime class is put together from its parent's and members'
// images; a compiled class is constructed for real, or put together from parts when it cannot be
// constructed; an abstract class keeps the filler bytes.
void PClassDescriptor::buildDefaultImage(const PClassLayoutInterface* layout)
{
    if (!m_defaultBuffer || !m_validationBuffer || (m_flags & ImagesBuilt))
        return;
    if (m_flags & RuntimeClass) {
        // Plain members start at zero, and the bytes between members are zero too, whatever the
        // image's storage held: the image is stored with the class.
        memset(m_defaultBuffer, 0, m_size);
        buildImageFromParts(layout);
        m_flags |= ImagesBuilt;
        return;
    }
    memset(m_validationBuffer, kUnbuiltByte, m_size);
    memset(m_defaultBuffer, kUnbuiltByte, m_size);
    if (m_flags & Abstract) {
        m_flags |= ImagesBuilt;
        return;
    }
    // The first object is built in the validation buffer. For a class marked NoDefaultConstructor
    // it is the sole one, and no comparison is made.
    if (constructInstance(m_validationBuffer)) {
        if (!(m_flags & NoDefaultConstructor)) {
            constructInstance(m_defaultBuffer);
            // Two objects made the same way at different addresses should have equal bytes. A
            // constructor that stores a pointer into its own object leaves a different address in
            // each buffer and is caught here.
            if (memcmp(m_defaultBuffer, m_validationBuffer, m_size) != 0) {
                PError::report(PChannel::Warning,
                               "Class '%s' has a position dependant constructor and should be marked as having no "
                               "default constructor to avoid usage of the default buffer\n",
                               m_name);
                // The image's pointers lead into storage its destruction gives back, or into the
                // image itself: copies of it would free the same nodes again.
                m_constructsInPlace = true;
            }
            // constructInstance takes the start of the block but destructInstance takes the PBase
            // part, hence the added offset.
            destructInstance(m_defaultBuffer + m_offsetToBaseInAllocatedBlock);
        }
        // The copy has to precede the destructor, which may change the bytes of the object it
        // ends.
        memcpy(m_defaultBuffer, m_validationBuffer, m_size);
        destructInstance(m_validationBuffer + m_offsetToBaseInAllocatedBlock);
    } else {
        buildImageFromParts(layout);
    }
    // Objects kept inside the object's own storage start from their class's default bytes.
    for (const PClassDataMember* member : DataMembers(m_dataMembers)) {
        const PClassDescriptor* memberClass = member->m_type->asClassDescriptor();
        if (!memberClass || (member->m_flags & PClassDataMember::IsPointer) ||
            !((member->m_flags & PClassDataMember::StoredInObject) ||
              member->getArrayKind() == PClassDataMember::PlinthSharray))
            continue;
        // Asking for the member class's image builds it first if needed. The smaller of the two
        // sizes keeps the copy inside both the image and the member.
        if (const unsigned char* image = memberClass->getDefaultBuffer())
            memcpy(m_defaultBuffer + imagePosition(*this, *member), image,
                   std::min(memberClass->getSize(), member->getSize(nullptr)));
    }
    m_flags |= ImagesBuilt;
}

// Copies the parent's image first and the members' images over it. Bytes that neither covers keep
// what the caller put there: zero for a runtime class, the filler for a compiled one.
void PClassDescriptor::buildImageFromParts(const PClassLayoutInterface* layout)
{
    if (m_parent) {
        const unsigned char* parentImage = m_parent->getDefaultBuffer();
        const int64_t shift = parentImageShift(*this, *m_parent);
        if (parentImage && m_size >= m_parent->getSize() && shift >= 0)
            memcpy(m_defaultBuffer + shift, parentImage, m_parent->getSize());
    }
    for (const PClassDataMember* member : DataMembers(m_dataMembers)) {
        const PClassDescriptor* memberClass = member->m_type->asClassDescriptor();
        if (!memberClass || member->isHeldThroughPointer())
            continue;
        const unsigned char* image = memberClass->getDefaultBuffer();
        if (!image)
            continue;
        // The layout's size is the step between elements, while the copy stops at the smaller
        // size. With 16 bytes per element and a 12-byte class, 12 are copied and 4 left as they
        // were.
        const uint32_t size = member->getSize(layout);
        unsigned char* element = m_defaultBuffer + imagePosition(*this, *member);
        for (uint32_t i = 0; i < member->getFixedCount(); ++i, element += size)
            memcpy(element, image, std::min(size, memberClass->getSize()));
    }
}

// Rebuilds the validation and write mask images from nothing, so it can be run again for another
// layout. An overlap returns false at once and leaves the remaining members unmarked; a class
// without these buffers returns true.
bool PClassDescriptor::layoutDataMembers(const PClassLayoutInterface* layout)
{
    if (!m_validationBuffer || !m_writeMaskBuffer)
        return true;
    m_flags &= ~(HasSharrayMember | AllBytesInMembers);
    memset(m_validationBuffer, kOutsideMembers, m_size);
    memset(m_writeMaskBuffer, kUnderMember, m_size);
    if (m_parent) {
        // The parent's own images are laid out with a null layout, so they are reused just for
        // null or the default layout. Otherwise the parent's bytes stay marked as outside members
        // and closed to stored data.
        if (m_size >= m_parent->getSize() && (!layout || layout == &PClassLayoutInterface::getDefault())) {
            const unsigned char* validation = m_parent->getValidationBuffer();
            const unsigned char* writeMask = m_parent->getWriteMaskBuffer();
            const int64_t shift = parentImageShift(*this, *m_parent);
            if (validation && writeMask && shift >= 0) {
                memcpy(m_validationBuffer + shift, validation, m_parent->getSize());
                memcpy(m_writeMaskBuffer + shift, writeMask, m_parent->getSize());
            }
        }
        m_flags |= m_parent->getFlags() & HasSharrayMember;
    }
    for (const PClassDataMember* member : DataMembers(m_dataMembers)) {
        const int64_t position = imagePosition(*this, *member);
        const uint32_t size = member->getSize(layout);
        const uint32_t count = member->getFixedCount();
        // Sizes of another layout may not fit this class's images; nothing is written outside them.
        const int64_t end = std::min<int64_t>(position + int64_t(count) * size, m_size);
        // A size or count of zero makes end equal to position and is skipped here, which also
        // keeps the loops below, stepping by size, from running forever.
        if (position < 0 || position >= end)
            continue;
        unsigned char* validation = m_validationBuffer + position;
        unsigned char* writeMask = m_writeMaskBuffer + position;
        const size_t extent = size_t(end - position);
        // A 0x00 byte is already taken by the parent or an earlier member. Padding inside a parent
        // or member class stays 0xFF in its image, so a member placed in such padding is accepted.
        if (std::find(validation, validation + extent, kUnderMember) != validation + extent) {
            PError::report(PChannel::Warning, "Data Member %s on class %s overlaps existing data members\n",
                           member->m_name, m_name);
            return false;
        }
        // The pointer's bytes count as member bytes, but their write mask stays 0x00, so stored
        // data may not set them.
        if (member->isHeldThroughPointer()) {
            memset(validation, kUnderMember, extent);
            continue;
        }
        if (member->getArrayKind() == PClassDataMember::PlinthSharray)
            m_flags |= HasSharrayMember;
        if (const PClassDescriptor* memberClass = member->m_type->asClassDescriptor()) {
            const unsigned char* memberValidation = memberClass->getValidationBuffer();
            const unsigned char* memberWriteMask = memberClass->getWriteMaskBuffer();
            for (size_t done = 0; done < extent; done += size) {
                // The last part may be cut short by the clipping above: 4 elements of 16 bytes at
                // position 24 in a 64-byte class leave 40 bytes, taken as 16, 16 and 8.
                const uint32_t part = uint32_t(std::min<size_t>(size, extent - done));
                copyImage(validation + done, memberValidation, memberClass->getSize(), part, kUnderMember);
                copyImage(writeMask + done, memberWriteMask, memberClass->getSize(), part, kOutsideMembers);
            }
            continue;
        }
        memset(validation, kUnderMember, extent);
        const PAnnotation* annotation = member->findAnnotation(&PAnnotationSemantic::getWriteMask());
        for (size_t done = 0; done < extent; done += size) {
            const uint32_t part = uint32_t(std::min<size_t>(size, extent - done));
            // The annotation's value is the mask of one element, repeated for each. Bytes past its
            // end are closed: a 4-byte value on a 16-byte element leaves the last 12 read-only.
            if (annotation) {
                copyImage(writeMask + done, static_cast<const unsigned char*>(annotation->getValue()),
                          annotation->m_valueType->getSize(), part, kUnderMember);
            } else {
                memset(writeMask + done, kOutsideMembers, part);
            }
        }
    }
    if (std::all_of(m_validationBuffer, m_validationBuffer + m_size, [](unsigned char byte) { return byte == kUnderMember; }))
        m_flags |= AllBytesInMembers;
    return true;
}

// Makes an object whose PBase part is at base, by copying the default image or, without an image
// or with a position dependent constructor, by running constructInstance. Null means that
// construction failed.
void* PClassDescriptor::constructFromDefault(void* base) const
{
    ensureImages();
    unsigned char* block = static_cast<unsigned char*>(base) - m_offsetToBaseInAllocatedBlock;
    if (m_defaultBuffer && !m_constructsInPlace) {
        memcpy(block, m_defaultBuffer, m_size);
        return base;
    }
    if (!constructInstance(block))
        return nullptr;
    // Embedded objects take their class's default bytes in place of what the constructor made.
    for (const PClassDescriptor* descriptor = this; descriptor; descriptor = descriptor->m_parent) {
        for (const PClassDataMember* member : DataMembers(descriptor->m_dataMembers)) {
            const PClassDescriptor* memberClass = member->m_type->asClassDescriptor();
            if (!memberClass || (member->m_flags & PClassDataMember::IsPointer) ||
                member->getArrayKind() == PClassDataMember::DynamicArray)
                continue;
            const unsigned char* image = memberClass->getDefaultBuffer();
            // Such a member keeps what its constructor made, because a byte copy would share the
            // image's pointers. The image is requested first, since building it can set
            // m_constructsInPlace.
            if (!image || memberClass->constructsInPlace())
                continue;
            auto* element = static_cast<unsigned char*>(member->getAddress(base));
            for (uint32_t i = 0; i < member->getFixedCount(); ++i, element += memberClass->getSize()) {
                if (!(descriptor->m_flags & RuntimeClass))
                    memberClass->destructInstance(element + memberClass->getOffsetToBase());
                memcpy(element, image, memberClass->getSize());
            }
        }
    }
    return base;
}

// Restores what no data member covers, such as padding and virtual table pointers, in count
// objects lying m_size apart. False means a null first object or missing images.
bool PClassDescriptor::resetNonMemberBytes(void* firstBase, uint32_t count) const
{
    if (m_flags & AllBytesInMembers)
        return true;
    const unsigned char* defaultImage = getDefaultBuffer();
    const unsigned char* validation = getValidationBuffer();
    if (!firstBase || !defaultImage || !validation)
        return false;
    unsigned char* object = static_cast<unsigned char*>(firstBase) - m_offsetToBaseInAllocatedBlock;
    for (uint32_t n = 0; n < count; ++n, object += m_size) {
        for (uint32_t i = 0; i < m_size; ++i) {
            if (validation[i] == kOutsideMembers)
                object[i] = defaultImage[i];
        }
    }
    return true;
}

// The counterpart of resetNonMemberBytes: takes just the member bytes from an image that starts at
// the block. Fetching the validation buffer first builds the images, so a later build cannot
// overwrite the bytes taken here.
void PClassDescriptor::takeMemberBytes(const void* imageBlock)
{
    const unsigned char* validation = getValidationBuffer();
    if (!imageBlock || !m_defaultBuffer || !validation)
        return;
    const auto* image = static_cast<const unsigned char*>(imageBlock);
    for (uint32_t i = 0; i < m_size; ++i) {
        if (validation[i] == kUnderMember)
            m_defaultBuffer[i] = image[i];
    }
    // Done after the copy, so that this descriptor's address replaces whatever the given image
    // held in that word.
    storeComponentClassWord();
}

void PClassDescriptor::storeComponentClassWord()
{
    // The word's place from the PBase part, which a component class shares with PComponent.
    static const int64_t wordOffset =
        memberOffsetOf(&PComponent::m_componentType) - parentOffsetOf<PComponent, PBase>();
    const int64_t position = int64_t(m_offsetToBaseInAllocatedBlock) + wordOffset;
    // Classes that are not components, or whose image has no room for the whole word, are left
    // unchanged.
    if (!m_defaultBuffer || !isTypeOf(getClassDescriptorFor<PComponent>()) || position < 0 ||
        position + int64_t(sizeof(PClassDescriptor*)) > int64_t(m_size))
        return;
    const PClassDescriptor* self = this;
    memcpy(m_defaultBuffer + position, &self, sizeof self);
}

} // namespace Plinth
