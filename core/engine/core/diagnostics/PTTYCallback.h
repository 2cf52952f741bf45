#pragma once
// The process-wide output sink of every report. The base sink writes to the debugger output;
// derived sinks send lines elsewhere and may refuse channels before anything is formatted.
#include <cstdint>

#include "engine/core/memory/PMemory.h"

namespace Plinth {

class PTTYCallback : public PMemoryBase {
public:
    PTTYCallback() = default;
    PTTYCallback(const PTTYCallback&) = delete;
    PTTYCallback& operator=(const PTTYCallback&) = delete;
    // A sink destroyed while current hands the process back to the default sink.
    virtual ~PTTYCallback();

    virtual void print(int32_t channel, const char* text);
    virtual bool isChannelEnabled(int32_t channel) const;

    // Makes the sink current (it stays owned by the caller); answers the previous one.
    static PTTYCallback* setTTYCallback(PTTYCallback* sink);
    static void resetTTYCallback();
    static PTTYCallback* getTTYCallback();
    static bool isTTYCallback(const PTTYCallback* sink);
};

} // namespace Plinth
