#pragma once
// The input log of a recorded run: a text file that starts with the fixed time step and then holds,
// frame by frame, every change of a keyboard key, named by the actions bound to the key where there
// are any ("12:IK:SWING:+:1") and by keyboard and key index otherwise ("12:KB:0:4:1").
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PInputs {
class PInputMap;
} // namespace Plinth::PInputs

namespace Plinth::PSerialization {
class PStreamWriter;
} // namespace Plinth::PSerialization

namespace Plinth::PFramework {

// The log's first line.
void writeInputLogTimestep(PSerialization::PStreamWriter& log, float timestep);

// The lines of one key's change to `state` (key id 28-283): one per key source of the map's
// actions that has the key as its first ("+") or second ("-") key, in map and source order; the
// keyboard line when there is none.
void writeInputLogKeyChange(PSerialization::PStreamWriter& log, const PInputs::PInputMap* map, int32_t frame,
                            uint32_t keyboardSlot, int32_t keyId, uint8_t state);

// The frame number of the log's last line that starts with one ("%d:"), 0 without such a line;
// PE_NOT_FOUND, reported, when the file cannot be read.
int32_t countInputFrames(const char* path);

// One line of a log as it is played: the step, or a key going to its state at its frame.
struct PInputLogEvent {
    enum class Kind : uint8_t { Timestep, ActionKey, KeyboardKey };

    Kind m_kind = Kind::Timestep;
    int32_t m_frame = 0;
    uint32_t m_line = 0;
    float m_timestep = 0.0f;
    // ActionKey: the first key ("+") or the second ("-") of the action's first key source.
    std::string m_action;
    bool m_secondKey = false;
    // KeyboardKey: the key id (28-283) of the keyboard slot.
    uint32_t m_keyboardSlot = 0;
    int32_t m_keyId = 0;
    uint8_t m_state = 0;
};

// The key whose change the log wrote as the "IK" lines from events[0] on: the key of the first
// line's action whose own lines, as the writer gives them with `map`, are the ones that follow
// (same frame and state). `lineCount` is how many lines that change wrote; 0 and 0 when no key of
// the action matches (the map is not the one the log was written with).
int32_t findLoggedKey(const PInputs::PInputMap* map, std::span<const PInputLogEvent> events, uint32_t& lineCount);

// The log's lines in order. A line of an unknown kind, or one whose fields do not read, is
// reported at its line and left out; blank lines are skipped. PE_NOT_FOUND, reported, when the
// file cannot be read.
PResult readInputLog(const char* path, std::vector<PInputLogEvent>& events);

// "<name>, line <n>: <text>\n" on the warning channel: a bad line of a script or an input log.
__attribute__((format(printf, 3, 4))) void reportFileLine(const char* name, uint32_t line, const char* format, ...);

} // namespace Plinth::PFramework
