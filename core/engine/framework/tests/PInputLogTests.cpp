/*
 * Checks the text log of key changes in both directions. Writing turns a key change into one line
 * for each action binding that holds the key, or into a single raw KB line when there is none.
 * Reading turns the file back into events, and findLoggedKey uses the same map to join the lines
 * of one change into one key. Both directions therefore need the same bindings, which the last
 * test shows by reading under a different map. Frame counting works on the raw file and needs no
 * map.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/framework/PInputLog_local.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/InputTestSupport.h"

using namespace Plinth;
using namespace Plinth::PFramework;
using namespace Plinth::Testing;

namespace {

// The log's text, written into memory.
class LogText {
public:
    PSerialization::PStreamWriterMemory m_stream{m_bytes, sizeof m_bytes};

    // The length comes from the stream's position, so the text holds just what was written,
    // whatever else is in the buffer.
    std::string text() const { return std::string(m_bytes, m_stream.getPosition()); }

private:
    char m_bytes[1024] = {};
};

int32_t keyId(const char* name) { return key(name)->getValue(); }

} // namespace

TEST(PInputLog, FirstLineIsTheTimeStep)
{
    LogText log;
    writeInputLogTimestep(log.m_stream, 0.01666f);
    // The line carries frame number 0 and the step with six decimals: 0.01666 becomes 0.016660.
    EXPECT_EQ(log.text(), "0:Timestep:0.016660\n");
}

TEST(PInputLog, AKeyChangeIsNamedByEveryActionThatBindsIt)
{
    PInputs::PInputMap map;
    // The first key of a source is logged with "+" and the second with "-".
    ASSERT_EQ(map.addInputSource("SWING", PInputs::PInputSourceKey(key("Key_A"), key("Key_B"))), PE_OK);
    ASSERT_EQ(map.addInputSource("PAUSE", PInputs::PInputSourceJoypadButton(padButton("Button_Down"))), PE_OK);
    ASSERT_EQ(map.addInputSource("BUNT", PInputs::PInputSourceKey(key("Key_C"), key("Key_A"))), PE_OK);
    ASSERT_EQ(map.addInputSource("BOTH", PInputs::PInputSourceKey(key("Key_D"), key("Key_D"))), PE_OK);

    // Key_A is the first key of SWING and the second of BUNT, so it gives two lines, in the order
    // the sources were added. Key_D is both keys of BOTH and gives a "+" and a "-" line. An
    // unbound key, or a null map, gives a KB line, which also holds the slot and the key's id less
    // 28; IK lines leave the slot out.
    const struct {
        const PInputs::PInputMap* map;
        int32_t frame;
        uint32_t slot;
        const char* key;
        uint8_t state;
        std::string expected;
    } cases[] = {
        {&map, 3, 0, "Key_A", 1, "3:IK:SWING:+:1\n3:IK:BUNT:-:1\n"},
        {&map, 4, 0, "Key_B", 0, "4:IK:SWING:-:0\n"},
        {&map, 7, 1, "Key_D", 0, "7:IK:BOTH:+:0\n7:IK:BOTH:-:0\n"},
        {&map, 12, 2, "Key_Z", 1, "12:KB:2:" + std::to_string(keyId("Key_Z") - 28) + ":1\n"},
        {nullptr, 5, 6, "Key_A", 1, "5:KB:6:" + std::to_string(keyId("Key_A") - 28) + ":1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        LogText log;
        writeInputLogKeyChange(log.m_stream, c.map, c.frame, c.slot, keyId(c.key), c.state);
        EXPECT_EQ(log.text(), c.expected);
    }
}

TEST(PInputLog, FrameCountIsTheNumberOfTheLastLineThatStartsWithOne)
{
    // Lines without a leading number are passed over, even at the end of the file, and a last line
    // without a newline still counts.
    const struct {
        const char* text;
        int32_t frames;
    } cases[] = {
        {"0:Timestep:0.016660\n5:IK:SWING:+:1\n120:KB:0:3:0\n", 120},
        {"0:Timestep:0.016660\n120:KB:0:3:0\nnot an event\n\n", 120},
        {"7:KB:0:3:1\n42:KB:0:3:0", 42},
        {"no numbers\nat all\n", 0},
        {"", 0},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = folder / "input.log";
        writeWholeFile(path, c.text);
        EXPECT_EQ(countInputFrames(path.c_str()), c.frames);
    }
}

TEST(PInputLog, AFileThatCannotBeOpenedCountsAsNotFound)
{
    TemporaryFolder folder;
    const std::string path = folder / "missing.log";
    CapturingSink sink;
    // The error code comes back in place of the frame count, so a caller has to tell the two
    // apart.
    EXPECT_EQ(countInputFrames(path.c_str()), PE_NOT_FOUND);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "Error opening : " + path);
}

TEST(PInputLog, EachLoggedKeyChangeReadsBackAsThatKeyOnceThoughSeveralActionsNamedIt)
{
    // As in the game's map: a key of its own action and, with another key, a shared one's.
    PInputs::PInputMap map;
    ASSERT_EQ(map.addInputSource("LEFT", PInputs::PInputSourceKey(key("Key_Q"), 0)), PE_OK);
    ASSERT_EQ(map.addInputSource("RIGHT", PInputs::PInputSourceKey(key("Key_E"), 0)), PE_OK);
    // TOGGLE has two sources, so a TOGGLE line alone fits both Key_Q and Key_E; only the lines
    // around it settle which key changed.
    ASSERT_EQ(map.addInputSource("TOGGLE", PInputs::PInputSourceKey(key("Key_Q"), 0)), PE_OK);
    ASSERT_EQ(map.addInputSource("TOGGLE", PInputs::PInputSourceKey(key("Key_E"), 0)), PE_OK);
    ASSERT_EQ(map.addInputSource("ZOOM", PInputs::PInputSourceKey(key("Key_A"), key("Key_E"))), PE_OK);

    LogText log;
    writeInputLogTimestep(log.m_stream, 0.01666f);
    // Key_E is logged under RIGHT, TOGGLE and ZOOM, Key_Q under LEFT and TOGGLE, Key_A under ZOOM.
    // The first two changes share frame 3 and state 1, so neither number can separate their lines.
    const struct {
        int32_t frame;
        const char* key;
        uint8_t state;
    } changes[] = {{3, "Key_E", 1}, {3, "Key_Q", 1}, {5, "Key_E", 0}, {6, "Key_A", 1}};
    for (const auto& change : changes)
        writeInputLogKeyChange(log.m_stream, &map, change.frame, 0, keyId(change.key), change.state);
    TemporaryFolder folder;
    const std::string path = folder / "input.log";
    writeWholeFile(path, log.text());
    std::vector<PInputLogEvent> events;
    ASSERT_EQ(readInputLog(path.c_str(), events), PE_OK);

    std::vector<std::string> read;
    // Entry 0 is the time step, so the key changes start at 1.
    for (size_t at = 1; at < events.size();) {
        uint32_t lineCount = 0;
        const int32_t id = findLoggedKey(&map, std::span(events).subspan(at), lineCount);
        // A count of 0 would leave the position unchanged and the loop would never end, so the
        // test stops here.
        ASSERT_GT(lineCount, 0u) << events[at].m_line;
        read.push_back(std::to_string(events[at].m_frame) + " " + (id == keyId("Key_E")   ? "E"
                                                                   : id == keyId("Key_Q") ? "Q"
                                                                   : id == keyId("Key_A") ? "A"
                                                                                          : "?") +
                       " " + std::to_string(events[at].m_state));
        // Steps over all lines of this change: the counts 3, 2, 3 and 1 move the position from 1
        // to 4, 6, 9 and 10.
        at += lineCount;
    }
    EXPECT_EQ(read, (std::vector<std::string>{"3 E 1", "3 Q 1", "5 E 0", "6 A 1"}));

    // Under another map the lines name no key.
    PInputs::PInputMap other;
    ASSERT_EQ(other.addInputSource("RIGHT", PInputs::PInputSourceJoypadButton(padButton("Button_Down"))), PE_OK);
    // Starts at a value other than 0, so the check below proves that the call sets the count even
    // when it finds no key.
    uint32_t lineCount = 7;
    EXPECT_EQ(findLoggedKey(&other, std::span(events).subspan(1), lineCount), 0);
    EXPECT_EQ(lineCount, 0u);
}
