#pragma once
// An owned Bullet object that a copy of its owner never takes over: the copy starts without one and
// builds its own from its members, so no Bullet object is ever deleted by two owners. The owner's
// source file deletes it, where the Bullet class is complete.
namespace Plinth::PPhysics {

template <class T>
class PBulletPointer {
public:
    PBulletPointer() = default;
    PBulletPointer(const PBulletPointer&) {}
    // The destination keeps its own object; an owner that must drop it does so before assigning.
    PBulletPointer& operator=(const PBulletPointer&) { return *this; }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void set(T* object) { m_object = object; }
    // Hands the object to the caller, which deletes it.
    T* take()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    T* m_object = nullptr;
};

} // namespace Plinth::PPhysics
