#include <gtest/gtest.h>

#include <string>

#include "CapturingSink.h"
#include "PChannel.h"
#include "PError.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;

TEST(PError, EveryChannelReachesTheSinkUnchanged)
{
    CapturingSink sink;
    const int32_t channels[] = {PChannel::Information, PChannel::Warning, PChannel::Detail,
                                PChannel::Error,       PChannel::Assertion, PChannel::Script, 42};
    for (int32_t channel : channels)
        PError::report(channel, "line %d of %s\n", channel, "test");
    ASSERT_EQ(sink.m_lines.size(), std::size(channels));
    for (size_t i = 0; i < std::size(channels); ++i) {
        EXPECT_EQ(sink.m_lines[i].channel, channels[i]);
        EXPECT_EQ(sink.m_lines[i].text, "line " + std::to_string(channels[i]) + " of test\n");
    }
}

TEST(PError, RefusedChannelIsNeitherFormattedNorPrinted)
{
    CapturingSink sink;
    sink.m_refusedChannel = PChannel::Detail;
    // Formatting this would read through a bad pointer.
    PError::report(PChannel::Detail, "%s", reinterpret_cast<const char*>(1));
    EXPECT_TRUE(sink.m_lines.empty());
    PError::print(PChannel::Detail, "already formatted");
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "already formatted");
}

TEST(PError, LongReportsAreCutToTheBuffer)
{
    CapturingSink sink;
    const std::string longText(20000, 'x');
    PError::report(PChannel::Error, "%s", longText.c_str());
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text.size(), size_t(PError::ReportBufferSize - 1));
}

TEST(PTTYCallback, SetAnswersThePreviousSinkAndDestructionResets)
{
    PTTYCallback* defaultSink = PTTYCallback::getTTYCallback();
    {
        PTTYCallback first;
        EXPECT_EQ(PTTYCallback::setTTYCallback(&first), defaultSink);
        EXPECT_TRUE(PTTYCallback::isTTYCallback(&first));
        {
            PTTYCallback other;
        } // not current: nothing changes
        EXPECT_TRUE(PTTYCallback::isTTYCallback(&first));
    } // current: the default comes back
    EXPECT_EQ(PTTYCallback::getTTYCallback(), defaultSink);

    PTTYCallback second;
    PTTYCallback::setTTYCallback(&second);
    PTTYCallback::resetTTYCallback();
    EXPECT_EQ(PTTYCallback::getTTYCallback(), defaultSink);
    // The default sink writes to the debugger output and takes every channel.
    EXPECT_TRUE(defaultSink->isChannelEnabled(PChannel::Script));
    PError::report(PChannel::Information, "to the debugger output\n");
}

TEST(PError, ResultCodeTexts)
{
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {0, "No Error"},
        {10, "The file does not exist"},
        {13, "Application is out of memory"},
        {23, "The function could not complete because it tries to use a feature (or set of features) not "
             "currently supported."},
        {24, "PError::getErrorString: Result ID out of known result range"},
        {1000, "PError::getErrorString: Result ID out of known result range"},
        {-1, "UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PError::getErrorString(c.code), c.text) << c.code;
}
