#pragma once
// A sink that keeps every line it is given, for tests that check reports, and one that keeps
// nothing, for tests whose damaged inputs report a lot.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/diagnostics/PTTYCallback.h"

namespace Plinth::Testing {

struct ReportedLine {
    int32_t channel;
    std::string text;
};

class CapturingSink : public PTTYCallback {
public:
    CapturingSink() { m_previous = setTTYCallback(this); }
    ~CapturingSink() override { setTTYCallback(m_previous); }

    void print(int32_t channel, const char* text) override { m_lines.push_back({channel, text}); }
    bool isChannelEnabled(int32_t channel) const override { return channel != m_refusedChannel; }
    // Whether that line, whole, was reported on the channel.
    bool has(int32_t channel, std::string_view text) const
    {
        for (const ReportedLine& line : m_lines) {
            if (line.channel == channel && line.text == text)
                return true;
        }
        return false;
    }

    int32_t m_refusedChannel = -1;
    std::vector<ReportedLine> m_lines;

private:
    PTTYCallback* m_previous;
};

class SilentSink : public PTTYCallback {
public:
    SilentSink() { m_previous = setTTYCallback(this); }
    ~SilentSink() override { setTTYCallback(m_previous); }
    void print(int32_t, const char*) override {}
    bool isChannelEnabled(int32_t) const override { return false; }

private:
    PTTYCallback* m_previous;
};

} // namespace Plinth::Testing
