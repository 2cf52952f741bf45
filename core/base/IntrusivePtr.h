#pragma once
// A one-word holder of a shared object that carries its own reference count: copying a holder adds
// a reference, destroying one drops it, and the release that brings the count back to 0 deletes
// the object (through its virtual destructor where it has one; the engine allocator takes the
// memory back). A held class declares `int32_t mReferenceCount`, which its constructors set to 0,
// so a raw pointer to a shared object can always become a holder again. Counts change without
// locks: an object and its holders belong to one thread at a time.
#include <cstdint>

namespace Vornak {

template <typename T>
class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(T* object) : mObject(object) { addReference(object); }
    template <typename U>
    IntrusivePtr(U* object) : IntrusivePtr(static_cast<T*>(object))
    {
    }
    IntrusivePtr(const IntrusivePtr& other) : IntrusivePtr(other.mObject) {}
    ~IntrusivePtr() { release(mObject); }

    // Assigning the object already held changes no count; otherwise the new object gains its
    // reference before the old one loses its own.
    IntrusivePtr& operator=(T* object)
    {
        if (object != mObject) {
            addReference(object);
            T* const previous = mObject;
            mObject = object;
            release(previous);
        }
        return *this;
    }
    IntrusivePtr& operator=(const IntrusivePtr& other) { return *this = other.mObject; }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    bool operator==(const IntrusivePtr& other) const { return mObject == other.mObject; }

private:
    static void addReference(T* object)
    {
        if (object)
            ++object->mReferenceCount;
    }
    static void release(T* object)
    {
        if (object && --object->mReferenceCount == 0)
            delete object;
    }

    T* mObject = nullptr;
};

} // namespace Vornak
