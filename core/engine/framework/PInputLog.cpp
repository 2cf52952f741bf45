#include "engine/framework/PInputLog_local.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PFramework {

namespace {

constexpr size_t kLineSize = 255;
constexpr int32_t kFirstKeyId = 28;

__attribute__((format(printf, 2, 3))) void writeLine(PSerialization::PStreamWriter& log, const char* format, ...)
{
    char line[kLineSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    log.writeBlock(line, uint32_t(std::strlen(line)));
}

} // namespace

void writeInputLogTimestep(PSerialization::PStreamWriter& log, float timestep)
{
    writeLine(log, "0:Timestep:%f\n", timestep);
}

void writeInputLogKeyChange(PSerialization::PStreamWriter& log, const PInputs::PInputMap* map, int32_t frame,
                            uint32_t keyboardSlot, int32_t keyId, uint8_t state)
{
    bool named = false;
    for (uint32_t actionIndex = 0; map && actionIndex < map->getActionCount(); ++actionIndex) {
        const PInputs::PInputAction* action = map->getInputAction(actionIndex);
        for (uint32_t sourceIndex = 0; action && sourceIndex < action->getInputCount(); ++sourceIndex) {
            const PInputs::PInputSource* source = action->getSource(sourceIndex);
            if (!source || source->getKind() != PInputs::PInputSourceKind::Key)
                continue;
            const auto& key = static_cast<const PInputs::PInputSourceKey&>(*source);
            if (key.m_positiveKey == keyId) {
                writeLine(log, "%d:%s:%s:+:%d\n", frame, "IK", action->getName(), state);
                named = true;
            }
            if (key.m_negativeKey == keyId) {
                writeLine(log, "%d:%s:%s:-:%d\n", frame, "IK", action->getName(), state);
                named = true;
            }
        }
    }
    if (!named)
        writeLine(log, "%d:%s:%d:%d:%d\n", frame, "KB", int32_t(keyboardSlot), keyId - kFirstKeyId, state);
}

int32_t countInputFrames(const char* path)
{
    PSerialization::PStreamReaderFile reader(path);
    PSerialization::PByteArray text;
    if (!reader.isOpen() || PSerialization::readWholeStream(reader, text, true) != PE_OK) {
        PError::report(PChannel::Error, "Error opening : %s", path ? path : "");
        return PE_NOT_FOUND;
    }
    int32_t frame = 0;
    const char* line = reinterpret_cast<const char*>(text.getElements());
    while (line && *line) {
        // As "%d:" reads it: a number at the line's start is enough.
        int32_t number = 0;
        if (sscanf(line, "%d:", &number) == 1)
            frame = number;
        line = std::strchr(line, '\n');
        if (line)
            ++line;
    }
    return frame;
}

} // namespace Plinth::PFramework
