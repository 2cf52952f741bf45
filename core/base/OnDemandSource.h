#pragma once
// An immediate source that exists only once someone connects: its holder keeps a null pointer
// until the first connect creates the source, and raising does nothing while there is none.
#include <cstddef>

#include "base/ImmediateSource.h"

namespace Vornak::Event {

template <typename T>
class OnDemandSource {
public:
    OnDemandSource() = default;
    ~OnDemandSource() { reset(); }
    OnDemandSource(const OnDemandSource&) = delete;
    OnDemandSource& operator=(const OnDemandSource&) = delete;

    // The source, created on first use; null when it cannot be allocated.
    ImmediateSource<T>* get()
    {
        if (!mSource)
            mSource = new (size_t(16)) ImmediateSource<T>();
        return mSource;
    }
    ImmediateSource<T>* peek() const { return mSource; }

    // A null handle when the source cannot be allocated.
    template <typename Owner, typename Result, typename Declarer, typename Arg>
    ConnectionHandle connect(Result (Declarer::*handler)(Arg), Owner* owner)
    {
        ImmediateSource<T>* source = get();
        return source ? source->connect(handler, owner) : ConnectionHandle();
    }
    void raise(T value) const
    {
        if (mSource)
            mSource->raise(value);
    }
    // Destroys the source; its connections live on, detached.
    void reset()
    {
        delete mSource;
        mSource = nullptr;
    }

private:
    ImmediateSource<T>* mSource = nullptr;
};

} // namespace Vornak::Event
