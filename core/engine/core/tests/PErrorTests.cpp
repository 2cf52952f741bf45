/*
 * Checks error reporting from the format string to the line a sink receives, and the lookups that
 * turn result codes and table values into text. Reports go to the current sink, and CapturingSink
 * keeps each channel and text for the tests to compare. The current sink and the recorded error
 * location are process-wide, so the tests that set a location clear it at the end. A current
 * PTTYCallback gives way to the default sink when it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;

TEST(PError, EveryChannelReachesTheSinkUnchanged)
{
    CapturingSink sink;
    // 42 is not one of the named channels; it must still arrive as it is, so the number is passed
    // through and not checked against a list.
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
    // Unlike report, print does not ask whether the channel is enabled, so this line arrives
    // although the sink refuses Detail.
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
    // One byte of the buffer goes to the terminator, and the rest of the text is dropped, not sent
    // as a second line.
    EXPECT_EQ(sink.m_lines[0].text.size(), size_t(PError::kReportBufferSize - 1));
}

TEST(PTTYCallback, SetAnswersThePreviousSinkAndDestructionResets)
{
    PTTYCallback* defaultSink = PTTYCallback::getTTYCallback();
    {
        PTTYCallback first;
        EXPECT_EQ(PTTYCallback::setTTYCallback(&first), defaultSink);
        EXPECT_TRUE(PTTYCallback::isTTYCallback(&first));
        {
            // Constructing a sink does not install it, and its destructor resets only when it is
            // the current one; otherwise the end of this scope would drop the outer sink.
            PTTYCallback other;
        } // not current: nothing changes
        EXPECT_TRUE(PTTYCallback::isTTYCallback(&first));
    } // current: the default comes back
    EXPECT_EQ(PTTYCallback::getTTYCallback(), defaultSink);

    PTTYCallback second;
    PTTYCallback::setTTYCallback(&second);
    // The reset happens while the sink is still alive, so the default must return without the
    // destructor's help.
    PTTYCallback::resetTTYCallback();
    EXPECT_EQ(PTTYCallback::getTTYCallback(), defaultSink);
    // The default sink writes to the debugger output and takes every channel.
    EXPECT_TRUE(defaultSink->isChannelEnabled(PChannel::Script));
    PError::report(PChannel::Information, "to the debugger output\n");
}

TEST(PError, ResultCodeTexts)
{
    // Code 23 still has a text of its own, 24 and 1000 share the out-of-range text, and the
    // negative code falls to UNKNOWN.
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

TEST(PError, TextForValueFindsTheFirstMatchingEntry)
{
    // A null text ends a table whatever value stands beside it: looking up 0 here, or 7 in the
    // empty table, gives UNKNOWN and not the end entry. For the duplicate 7 the earlier entry
    // wins.
    const PError::ValueText table[] = {{"first", 7}, {"second", -3}, {"again", 7}, {nullptr, 0}};
    const PError::ValueText emptyTable[] = {{nullptr, 7}};
    const struct {
        const PError::ValueText* table;
        int32_t value;
        const char* text;
    } cases[] = {
        {table, 7, "first"},       {table, -3, "second"},     {table, 0, "UNKNOWN"},
        {emptyTable, 7, "UNKNOWN"}, {nullptr, 7, "UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PError::getTextForValue(c.table, &c.value), c.text) << c.value;
}

TEST(PError, ReportWithLocationPrefixesTheRecordedLocation)
{
    CapturingSink sink;
    PError::setErrorLocation("PScript.cpp", 0, "lookup");
    PError::reportWithLocation("no object at index %d", 4);
    PError::setErrorLocation(nullptr, 12, "lookup");
    PError::reportWithLocation("wrong type %s", "PNode");
    PError::setErrorLocation("PScript.cpp", -7, nullptr);
    PError::reportWithLocation("missing");
    PError::setErrorLocation(nullptr, 0, nullptr);

    ASSERT_EQ(sink.m_lines.size(), 3u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "no object at index 4\n");
    EXPECT_EQ(sink.m_lines[1].text, "unknown(12): lookup: wrong type PNode\n");
    EXPECT_EQ(sink.m_lines[2].text, "PScript.cpp(-7): unknown: missing\n");
    // The newline is added only to what the sink gets; the stored text ends without it.
    EXPECT_STREQ(PError::getLastErrorText(), "PScript.cpp(-7): unknown: missing");
}

TEST(PError, ReportWithLocationCutsLongMessagesToTheLastErrorText)
{
    CapturingSink sink;
    const std::string longText(5000, 'y');
    const std::string longFile(3000, 'f');
    PError::setErrorLocation(nullptr, 0, nullptr);
    PError::reportWithLocation("%s", longText.c_str());
    PError::setErrorLocation("a.cpp", 3, "f");
    PError::reportWithLocation("%s", longText.c_str());
    // A prefix that fills the whole text leaves no room for the message.
    PError::setErrorLocation(longFile.c_str(), 3, "f");
    PError::reportWithLocation("%s", "lost");
    PError::setErrorLocation(nullptr, 0, nullptr);

    // The limit counts the terminator but not the newline, which is added after the cut, so a full
    // line reaches the sink with kept + 1 characters.
    const size_t kept = PError::kLastErrorTextSize - 1;
    ASSERT_EQ(sink.m_lines.size(), 3u);
    EXPECT_EQ(sink.m_lines[0].text, std::string(kept, 'y') + "\n");
    // The prefix "a.cpp(3): f: " takes 13 characters out of the same limit, which leaves kept - 13
    // for the message.
    EXPECT_EQ(sink.m_lines[1].text, "a.cpp(3): f: " + std::string(kept - 13, 'y') + "\n");
    // The file name alone is longer than the limit, so even the line number and function are cut
    // away.
    EXPECT_EQ(sink.m_lines[2].text, std::string(kept, 'f') + "\n");
}
