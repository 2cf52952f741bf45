/*
 * Turns the command line's script, log and input paths into a replay or a recording, and serves
 * both while frames run. prepareReplayAndLog makes the script and the log stream, which
 * updateInput and writeInputLog use when present. A recording gets the time step first and then
 * the key changes, each under the frame count at which it was seen.
 */
#include <cstdio>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PApplicationScript_local.h"
#include "engine/framework/PCommandLine.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PInputDeviceKeyboard.h"
#include "engine/framework/PInputLog_local.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PFramework {

namespace {

// The step a logged run takes when none was given: the float 0.01666, not 1/60.
constexpr float kLoggingTimeStep = 0.01666f;

} // namespace

void PApplication::prepareReplayAndLog()
{
    const PCommandLineOptions& options = getCommandLineOptions();
    delete m_script;
    m_script = nullptr;

    if (options.m_scriptPath)
        m_script = new PApplicationScriptProxy(this, options.m_scriptPath);

    if (options.m_logPath) {
        delete m_logStream;
        m_logStream = new PSerialization::PStreamWriterFile(options.m_logPath);
        // A step that is already set is kept; zero stands for none given.
        if (m_fixedTimeStep == 0.0f) {
            m_fixedTimeStep = kLoggingTimeStep;
            PError::report(PChannel::Information, "INFO: Set fixed timestep to %f in logging mode\n", m_fixedTimeStep);
        }
        if (m_logStream && m_logStream->isOpen())
            writeInputLogTimestep(*m_logStream, m_fixedTimeStep);
    }

    if (options.m_inputPath && !options.m_scriptPath && !options.m_logPath) {
        // Wraps rather than overflows for a log that ends on the largest number.
        const int32_t frames = int32_t(uint32_t(countInputFrames(options.m_inputPath)) + 1);
        PSerialization::PByteArray text;
        // The 35 covers the longest case: 12 characters for "InputSource(", 7 for "Frames(", 2 for
        // each of the two line endings with their bracket, 11 for a signed 32-bit number and 1 for
        // the terminator.
        if (text.resize(uint32_t(std::strlen(options.m_inputPath) + 35)) == PE_OK) {
            const int length = snprintf(reinterpret_cast<char*>(text.getElements()), text.getCount(),
                                        "InputSource(%s)\nFrames(%06i)\n", options.m_inputPath, frames);
            // The script is the text itself, without the terminator; the buffer always holds it.
            if (length >= 0)
                text.resize(uint32_t(length));
            // A script path rules this branch out, so m_script is null here and no earlier script
            // is overwritten.
            m_script = new PApplicationScriptProxy(this, text);
        }
    }
}

PResult PApplication::updateInput()
{
    if (m_script)
        m_script->step();
    // The result is held back so that the mapper is updated even when the devices fail.
    const PResult result = PInput::Update();
    m_inputMapperPointer->update();
    return result;
}

PResult PApplication::writeInputLog()
{
    if (!m_logStream)
        return PE_NOT_FOUND;
    const PInputMapper& mapper = *m_inputMapperPointer;
    for (uint32_t slot = 0; slot < PInputMapper::kKeyboardSlotCount; ++slot) {
        const PInputDeviceKeyboard* keyboard = mapper.getKeyboard(slot);
        if (!keyboard)
            continue;
        for (int32_t id = PInputElement::kFirstKey; id <= PInputElement::kLastKey; ++id) {
            const uint8_t state = keyboard->getButtonState(id);
            // Only a state that differs from m_previous is written, so this must run before
            // m_previous takes over the current state, or no change would show.
            if (state != keyboard->m_previous[id - PInputElement::kFirstKey])
                writeInputLogKeyChange(*m_logStream, mapper.getInputMap(), int32_t(m_frameCount), slot, id, state);
        }
    }
    return PE_OK;
}

} // namespace Plinth::PFramework
