/*
 * Writes keyboard changes and timesteps as colon-separated text lines and reads them back as
 * events. A key change is logged under the actions that use the key, or under its keyboard slot
 * and key index when no action does. Since action lines carry no key, findLoggedKey recovers it by
 * regenerating a candidate's lines and comparing them with the events. Writing and recovery share
 * forEachKeyLine, so both must use an input map that yields the same lines in the same order.
 */
#include "engine/framework/PInputLog_local.h"

#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PInputElement.h"
#include "engine/framework/PScriptText_local.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMapper.h"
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
    // Cuts the text to 254 characters and the terminator, so the strlen below stays within the
    // buffer.
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    log.writeBlock(line, uint32_t(std::strlen(line)));
}

// The whole file, terminated; false, reported, when it cannot be read.
bool readText(const char* path, PSerialization::PByteArray& text)
{
    PSerialization::PStreamReaderFile reader(path);
    if (!reader.isOpen() || PSerialization::readWholeStream(reader, text, true) != PE_OK) {
        PError::report(PChannel::Error, "Error opening : %s", path ? path : "");
        return false;
    }
    return true;
}

bool readState(std::string_view field, uint8_t& state)
{
    int32_t value = 0;
    // Accepts 0 or 1 alone; on failure the caller's state is left as it was.
    if (!readWholeInteger(field, 0, 1, value))
        return false;
    state = uint8_t(value);
    return true;
}

struct LineKind {
    const char* m_name;
    PInputLogEvent::Kind m_kind;
};

constexpr LineKind kLineKinds[] = {
    {"Timestep", PInputLogEvent::Kind::Timestep},
    {"IK", PInputLogEvent::Kind::ActionKey},
    {"KB", PInputLogEvent::Kind::KeyboardKey},
};

const LineKind* findLineKind(std::string_view name)
{
    for (const LineKind& kind : kLineKinds) {
        if (name == kind.m_name)
            return &kind;
    }
    return nullptr;
}

// The fields after the frame and the kind; false when one does not read.
bool readFields(const std::vector<std::string_view>& fields, PInputLogEvent& event)
{
    using Kind = PInputLogEvent::Kind;
    // A timestep line has three fields, as in "0:Timestep:0.016667"; the two key kinds have five.
    if (event.m_kind == Kind::Timestep)
        return fields.size() == 3 && readPositiveNumber(fields[2], event.m_timestep);
    if (fields.size() != 5 || !readState(fields[4], event.m_state))
        return false;
    if (event.m_kind == Kind::ActionKey) {
        event.m_action = fields[2];
        // The sign names the side of the source: "-" is its negative key, "+" its positive one. In
        // "120:IK:Jump:-:1" the negative key of Jump went down in frame 120.
        event.m_secondKey = fields[3] == "-";
        return !event.m_action.empty() && (fields[3] == "+" || fields[3] == "-");
    }
    int32_t slot = 0;
    int32_t index = 0;
    if (!readWholeInteger(fields[2], 0, int32_t(PInputMapper::kKeyboardSlotCount) - 1, slot) ||
        !readWholeInteger(fields[3], 0, PInputElement::kLastKey - PInputElement::kFirstKey, index))
        return false;
    event.m_keyboardSlot = uint32_t(slot);
    // The log holds the key index, not the element id: index 13 becomes id 41.
    event.m_keyId = index + kFirstKeyId;
    return true;
}

// Calls `line` (action name, second key) for each "IK" line a change of the key gets, in the
// writer's order, while it returns true; false when the key gets none or `line` stopped.
template <typename Line>
bool forEachKeyLine(const PInputs::PInputMap* map, int32_t keyId, Line line)
{
    // Stays false for a null map, since the loop then never runs; the writer falls back to a "KB"
    // line.
    bool named = false;
    for (uint32_t actionIndex = 0; map && actionIndex < map->getActionCount(); ++actionIndex) {
        const PInputs::PInputAction* action = map->getInputAction(actionIndex);
        for (uint32_t sourceIndex = 0; action && sourceIndex < action->getInputCount(); ++sourceIndex) {
            const PInputs::PInputSource* source = action->getSource(sourceIndex);
            // The kind test is what makes the cast below valid.
            if (!source || source->getKind() != PInputs::PInputSourceKind::Key)
                continue;
            const auto& key = static_cast<const PInputs::PInputSourceKey&>(*source);
            // The positive side comes first. A source with the same key on both sides gets two
            // lines, and recovery depends on this order.
            for (const bool secondKey : {false, true}) {
                if ((secondKey ? key.m_negativeKey : key.m_positiveKey) != keyId)
                    continue;
                if (!line(action->getName(), secondKey))
                    return false;
                named = true;
            }
        }
    }
    return named;
}

// Shown as the report quotes it: at most 80 characters.
int quotedLength(std::string_view text) { return int(std::min<size_t>(text.size(), 80)); }

} // namespace

void reportFileLine(const char* name, uint32_t line, const char* format, ...)
{
    char text[kLineSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The finished text goes in as an argument, so a percent sign quoted from the file is not
    // taken as a format.
    PError::report(PChannel::Warning, "%s, line %u: %s\n", name ? name : "", line, text);
}

void writeInputLogTimestep(PSerialization::PStreamWriter& log, float timestep)
{
    // The frame field is a fixed 0, and %f keeps six decimals: 1/60 is written as 0.016667.
    writeLine(log, "0:Timestep:%f\n", timestep);
}

void writeInputLogKeyChange(PSerialization::PStreamWriter& log, const PInputs::PInputMap* map, int32_t frame,
                            uint32_t keyboardSlot, int32_t keyId, uint8_t state)
{
    const bool named = forEachKeyLine(map, keyId, [&](const char* action, bool secondKey) {
        writeLine(log, "%d:%s:%s:%s:%d\n", frame, "IK", action, secondKey ? "-" : "+", state);
        return true;
    });
    // Key id 41 on slot 0, pressed in frame 120 and used by no action, gives "120:KB:0:13:1".
    if (!named)
        writeLine(log, "%d:%s:%d:%d:%d\n", frame, "KB", int32_t(keyboardSlot), keyId - kFirstKeyId, state);
}

// Expects the events to start at the first line of a key change. On success lineCount tells how
// many of them belong to that change, so the caller can step over them together.
int32_t findLoggedKey(const PInputs::PInputMap* map, std::span<const PInputLogEvent> events, uint32_t& lineCount)
{
    lineCount = 0;
    const PInputs::PInputAction* action =
        map && !events.empty() ? map->findInputAction(events[0].m_action.c_str()) : nullptr;
    for (uint32_t index = 0; action && index < action->getInputCount(); ++index) {
        const PInputs::PInputSource* source = action->getSource(index);
        if (!source || source->getKind() != PInputs::PInputSourceKind::Key)
            continue;
        const auto& key = static_cast<const PInputs::PInputSourceKey&>(*source);
        // The first event's sign picks which side of each source to try.
        const int32_t candidate = events[0].m_secondKey ? key.m_negativeKey : key.m_positiveKey;
        // The candidate's own lines, as the writer gives them, must be the lines that follow.
        uint32_t matched = 0;
        const bool all = forEachKeyLine(map, candidate, [&](const char* name, bool secondKey) {
            // A key used by two actions must find both lines next to each other, with the frame
            // and state of the first event. Running out of events counts as a mismatch, and the
            // size test must come first to keep the index in range.
            const bool same = matched < events.size() && events[matched].m_kind == PInputLogEvent::Kind::ActionKey &&
                              events[matched].m_frame == events[0].m_frame &&
                              events[matched].m_state == events[0].m_state && events[matched].m_action == name &&
                              events[matched].m_secondKey == secondKey;
            matched += same ? 1 : 0;
            return same;
        });
        // The first candidate in source order whose lines all match wins; later sources are not
        // tried.
        if (all && matched > 0) {
            lineCount = matched;
            return candidate;
        }
    }
    // Key ids start at 28, so 0 cannot be mistaken for a key; lineCount is still 0 here.
    return 0;
}

int32_t countInputFrames(const char* path)
{
    PSerialization::PByteArray text;
    if (!readText(path, text))
        return PE_NOT_FOUND;
    int32_t frame = 0;
    for (const std::string_view line : splitLines(reinterpret_cast<const char*>(text.getElements()))) {
        // As "%d:" reads it: a number at the line's start is enough.
        int32_t number = 0;
        // The copy gives sscanf the terminator that a string_view lacks. Lines without a leading
        // number leave the count alone.
        if (sscanf(std::string(line).c_str(), "%d:", &number) == 1)
            frame = number;
    }
    // The last number read, not the highest: lines numbered 5, 9 and 7 give 7, and a file with no
    // numbered line gives 0.
    return frame;
}

PResult readInputLog(const char* path, std::vector<PInputLogEvent>& events)
{
    PSerialization::PByteArray text;
    if (!readText(path, text))
        return PE_NOT_FOUND;
    // The lines and fields are views into text, so it must stay alive and unchanged until the loop
    // ends.
    const std::vector<std::string_view> lines = splitLines(reinterpret_cast<const char*>(text.getElements()));
    for (uint32_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.empty())
            continue;
        const std::vector<std::string_view> fields = splitFields(line, ':');
        PInputLogEvent event;
        // Counted from 1 with empty lines included, so reports match the file's own line numbers.
        event.m_line = index + 1;
        const LineKind* kind = fields.size() > 1 ? findLineKind(fields[1]) : nullptr;
        // A line with a second field of unknown kind gets its own message; a line without a second
        // field falls through to the general one below.
        if (fields.size() > 1 && !kind) {
            reportFileLine(path, event.m_line, "\"%.*s\" is not a kind of input log line; the line is skipped",
                           quotedLength(fields[1]), fields[1].data());
            continue;
        }
        if (kind)
            event.m_kind = kind->m_kind;
        // The kind is tested first and already stored in the event, because readFields uses it to
        // choose the layout.
        if (!kind || !readWholeInteger(fields[0], 0, INT32_MAX, event.m_frame) || !readFields(fields, event)) {
            reportFileLine(path, event.m_line, "\"%.*s\" is not an input log line; the line is skipped",
                           quotedLength(line), line.data());
            continue;
        }
        // Appends to what the caller passed in; earlier entries are not cleared.
        events.push_back(std::move(event));
    }
    // Skipped lines are reported but do not change the result; only an unreadable file fails.
    return PE_OK;
}

} // namespace Plinth::PFramework
