#pragma once
// The input log of a recorded run: a text file that starts with the fixed time step and then holds,
// frame by frame, every change of a keyboard key, named by the actions bound to the key where there
// are any ("12:IK:SWING:+:1") and by keyboard and key index otherwise ("12:KB:0:4:1").
#include <cstdint>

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

} // namespace Plinth::PFramework
