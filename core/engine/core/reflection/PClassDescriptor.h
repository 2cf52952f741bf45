#pragma once
// The run-time description of one reflected class: a type that adds the parent class, where the
// PBase part lies in an object, the lists of data members, methods, static functions and static
// data, a flags word, the default, validation and write-mask images and the fallback object.
// Objects are handed around by the address of their PBase part ("base address" below); the block
// start of an object is its base address minus m_offsetToBaseInAllocatedBlock.
#include <cstdint>

#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/reflection/PAnnotation.h"
#include "engine/core/reflection/PClassMember.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PType.h"

namespace Plinth {

class PClassDataMember;
class PClassLayoutInterface;
class PClassMethod;
class PClassStaticData;
class PIChildClassVisitor;
class PInstanceList;
class PNamespace;

class PClassDescriptor : public PSimpleDoubleListElement<PClassDescriptor>, public PType, public PAnnotatable {
public:
    PLINTH_REFLECTED_CLASS(PClassDescriptor);

    // Class flags. Bits 0 to 26 describe the class and are fixed after registration; bits 27 to
    // 31 record run-time state.
    static constexpr uint32_t RuntimeClass = 0x1;
    static constexpr uint32_t Abstract = 0x2;
    static constexpr uint32_t HeaderClass = 0x4;
    static constexpr uint32_t NoDefaultConstructor = 0x8;
    static constexpr uint32_t SerializeUnpacked = 0x20;
    static constexpr uint32_t KindMask = 0x07FFFFFF;
    static constexpr uint32_t HasSharrayMember = 0x08000000;
    static constexpr uint32_t AllBytesInMembers = 0x10000000;
    static constexpr uint32_t FallbackHandedOut = 0x20000000;
    static constexpr uint32_t Registered = 0x40000000;
    static constexpr uint32_t ImagesBuilt = 0x80000000;

    using MemberList = PSimpleDoubleListElement<PClassMember>;

    // Unregistered, in no namespace, every list empty, no images; takes the next class index.
    // The name is not copied.
    PClassDescriptor(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                     const PClassDescriptor* parent, int32_t offsetFromParent);
    PClassDescriptor(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment);
    // Hands back the class index if it is the last one issued, leaves the namespace, frees the
    // bindings built at run time and unlinks every other list entry and annotation. The class
    // stays in the type registry.
    ~PClassDescriptor() override;

    // PType operations. The templates byte-swap by walking the members; this answers false.
    bool endianSwap(void* base, bool toNative) const override;
    const PClassDescriptor* asClassDescriptor() const override { return this; }

    // Appends a member: PE_INVALID_ARGUMENT when it does not lie inside the class, PE_NOT_INITIALISED
    // without a name, PE_DUPLICATE_NAME when the class or an ancestor has a member of that name.
    virtual PResult addDataMember(PClassDataMember* member, const PClassLayoutInterface* layout);
    virtual void removeDataMember(PClassDataMember* member);
    // Builds an object at the block start (null builds nothing); false when the class cannot.
    virtual bool constructInstance(void* blockStart) const;
    // Destroys the object whose base address is given (never null).
    virtual bool destructInstance(void* base) const = 0;
    // The class's registration hook.
    virtual void registerClass() = 0;
    // The registration body a compiled class finds under its name, its own or inherited from a
    // parent class; null for none.
    using RegisterBody = void (*)();
    virtual RegisterBody getRegisterBody() const { return nullptr; }
    // Custom script members: the number of values pushed, or -1 when the name is not handled.
    virtual int32_t scriptIndex(void* base, lua_State* state, const char* name) const;
    // Fix-ups after a cluster loaded an instance list of the class.
    virtual PResult fixupInstance(PInstanceList& instanceList) const;
    // Header classes report the runs of child objects they own to the visitor.
    virtual void initialiseFromHeader(void* base, PIChildClassVisitor& visitor) const;

    void setDefaultBuffer(unsigned char* buffer) { m_defaultBuffer = buffer; }
    void setValidationBuffer(unsigned char* buffer) { m_validationBuffer = buffer; }
    void setWriteMaskBuffer(unsigned char* buffer) { m_writeMaskBuffer = buffer; }
    void setInstanceExtraSize(uint32_t size, uint32_t alignment);
    void addFlags(uint32_t flags) { m_flags |= flags; }
    void removeFlags(uint32_t flags) { m_flags &= ~flags; }

    // Base address of an object to use where a valid object is needed without making one: the
    // object set with setFallbackObject, else the default image (registering the class and
    // building the images first), else null.
    void* getFallbackObject() const;
    void setFallbackObject(void* base);

    // Name lookups: byte-by-byte comparison, null finds nothing, the first match wins so a class's
    // own entry hides an ancestor's.
    const PClassDataMember* findDataMember(const char* name) const;
    const PClassMethod* findMethod(const char* name) const;
    const PClassMethod* findMethodInHierarchy(const char* name) const;
    const PClassMethod* findFunction(const char* name) const;
    const PClassMethod* findFunctionInHierarchy(const char* name) const;
    const PClassStaticData* findStaticData(const char* name) const;

    // Binding lists: a record is appended unless the class already has an entry of that name
    // (then it stays unlinked).
    void addMethod(PClassMethod& method);
    void addStaticFunction(PClassMethod& function);
    void addStaticData(PClassStaticData& datum);

    // True when `other` is this class or one of its ancestors.
    bool isTypeOf(const PClassDescriptor& other) const;

    // Byte-swaps the members of an object of this class and its ancestors. Loading (toNative)
    // walks each class's members in list order, saving in reverse; element blocks kept in the
    // object are swapped after the other members on loading and before them on saving, so their
    // counts are always read in native order.
    void endianSwapInstance(void* base, bool toNative) const;
    // Copies an object image through the write mask; a PSharray that does not hold exactly one
    // element loses its element-or-address word, so no address reaches stored data.
    void copyWithWriteMask(void* destinationBlock, const void* sourceBlock) const;
    // The same for `count` object images one class size apart.
    void copyWithWriteMask(void* destinationBlocks, const void* sourceBlocks, uint32_t count) const;
    // Copies the reflected data of one object onto another; the destination's arrays borrow the
    // source's storage.
    void forEachDataMember(void* destinationBase, const void* sourceBase) const;
    // The same for the class's own members only, its ancestors' left alone.
    void forEachOwnDataMember(void* destinationBase, const void* sourceBase) const;

    // Images. The getters build them on first use (registering the class first if needed); each
    // answers null when the class has no such image.
    const unsigned char* getDefaultBuffer() const;
    const unsigned char* getValidationBuffer() const;
    const unsigned char* getWriteMaskBuffer() const;
    // Fills the default image from a constructed object (or from the parent's and the member
    // classes' images when the class cannot construct one) and marks the images built.
    void buildDefaultImage(const PClassLayoutInterface* layout);
    // Fills the validation and write-mask images from the members and catches overlapping
    // members (false, with a warning).
    bool layoutDataMembers(const PClassLayoutInterface* layout);
    // Makes an object at the base address from the default image, or by construction when the
    // class has none or its image cannot stand for an object; answers the base address, or null
    // when the class cannot make one.
    void* constructFromDefault(void* base) const;
    // True once the image build found that two constructed objects differ: the constructor owns
    // heap storage or points into the object (standard node-based containers, strings), so a
    // copy of the image would share or dangle. Such objects are always made by the constructor.
    bool constructsInPlace() const { return m_constructsInPlace; }
    // Gives `count` consecutive objects the default image's bytes wherever no member lies.
    bool resetNonMemberBytes(void* firstBase, uint32_t count) const;
    // The default image takes the member bytes of an object image of this class.
    void takeMemberBytes(const void* imageBlock);
    // A component class's default image carries the class in the word where component objects
    // keep their own class; other classes are left alone.
    void storeComponentClassWord();

    // The second half of every registration: joins the namespace and marks the class registered;
    // a run-time class also enters the type registry here.
    void addToNamespace();
    // Offsets of the PBase part from the object address and from the block start.
    void computeOffsets();
    void setHierarchyIndex(int32_t index) { m_hierarchyIndex = index; }

    PNamespace* getNamespace() const { return m_namespace; }
    const PClassDescriptor* getParent() const { return m_parent; }
    uint32_t getFlags() const { return m_flags; }
    bool hasFlags(uint32_t flags) const { return (m_flags & flags) == flags; }
    uint32_t getClassIndex() const { return m_classIndex; }
    int32_t getHierarchyIndex() const { return m_hierarchyIndex; }
    int32_t getOffsetFromParent() const { return m_offsetFromParent; }
    int32_t getOffsetToBase() const { return m_offsetToBase; }
    int32_t getOffsetToBaseInAllocatedBlock() const { return m_offsetToBaseInAllocatedBlock; }
    // The alignment objects of the class need in memory: the stored alignment, or a compiled
    // class's own where that is wider (vector-maths values are stored float-aligned, yet their
    // matrices and vectors are read whole).
    uint32_t getObjectAlignment() const { return m_alignment > m_compiledAlignment ? m_alignment : m_compiledAlignment; }
    uint32_t getInstanceExtraSize() const { return m_instanceExtraSize; }
    uint32_t getInstanceExtraAlignment() const { return m_instanceExtraAlignment; }
    const MemberList& getDataMembers() const { return m_dataMembers; }
    const MemberList& getMethods() const { return m_methods; }
    const MemberList& getStaticFunctions() const { return m_staticFunctions; }
    const MemberList& getStaticData() const { return m_staticData; }

    // The class counter: every descriptor takes its value as class index and increments it.
    static uint32_t getClassCounter();
    static uint32_t takeClassIndex();

    // The "PClassDescriptor" class's own registration hook.
    static void reflectRegister();

protected:
    // Ensures registration and images; descriptors are never const objects, so the lazy build
    // may change the one it is asked of.
    void ensureImages() const;
    // The image build used by run-time classes and by classes that cannot construct an object.
    void buildImageFromParts(const PClassLayoutInterface* layout);
    // A written image's PSharray words that could hold an address are emptied.
    void clearSharrayWords(void* destinationBase) const;

    PNamespace* m_namespace;
    const PClassDescriptor* m_parent;
    MemberList m_dataMembers;
    MemberList m_methods;
    MemberList m_staticFunctions;
    MemberList m_staticData;
    unsigned char* m_defaultBuffer;
    unsigned char* m_validationBuffer;
    unsigned char* m_writeMaskBuffer;
    void* m_fallbackObject;
    uint32_t m_instanceExtraSize;
    uint32_t m_instanceExtraAlignment;
    uint32_t m_classIndex;
    int32_t m_hierarchyIndex;
    int32_t m_offsetFromParent;
    int32_t m_offsetToBase;
    int32_t m_offsetToBaseInAllocatedBlock;
    uint32_t m_flags;
    // The compiled type's own alignment; 0 for classes described only at run time.
    uint32_t m_compiledAlignment;
    bool m_constructsInPlace;
};

// The reflected type of values of T: its class descriptor for a reflected class, else the basic
// type record.
template <class T>
const PType* getReflectedTypeFor()
{
    if constexpr (PReflectedClass<T>)
        return &getClassDescriptorFor<T>();
    else
        return getTypeFor<T>();
}

// Byte offset of the `Parent` part inside a `T`, from the real layout.
template <class T, class Parent>
int32_t parentOffsetOf()
{
    alignas(T) static unsigned char probe[sizeof(T)];
    T* object = reinterpret_cast<T*>(probe);
    return int32_t(reinterpret_cast<unsigned char*>(static_cast<Parent*>(object)) - probe);
}

// Byte offset of a data member from the start of its class, from the real layout.
template <class T, class M>
int32_t memberOffsetOf(M T::*member)
{
    alignas(T) static unsigned char probe[sizeof(T)];
    T* object = reinterpret_cast<T*>(probe);
    return int32_t(reinterpret_cast<unsigned char*>(&(object->*member)) - probe);
}

// Enters the class in the type registry and its namespace without running its registration body.
inline void registerWithoutMembers(PClassDescriptor& descriptor)
{
    PType::registerType(&descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth
