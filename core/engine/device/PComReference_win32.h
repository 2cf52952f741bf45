#pragma once
// One reference to a COM object, released when it goes; and the release of a held pointer that
// leaves it null. For Windows files only.
#include <windows.h>

namespace Plinth::PRendering {

template <class T>
void releaseObject(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

template <class T>
class PComReference {
public:
    PComReference() = default;
    ~PComReference() { releaseObject(m_object); }
    PComReference(const PComReference&) = delete;
    PComReference& operator=(const PComReference&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset() { releaseObject(m_object); }
    // Where a creation call writes the object; drops the one held.
    T** out()
    {
        reset();
        return &m_object;
    }
    void** outVoid() { return reinterpret_cast<void**>(out()); }

private:
    T* m_object = nullptr;
};

} // namespace Plinth::PRendering
