#pragma once
// What the render-thread and recording tests share: a command table whose handlers log what they
// run, a gate that holds the render thread inside a callback until the test opens it, and helper
// threads started through the engine's thread class. Every wait has a generous limit, so a fault
// fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PThread.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/renderer/PRenderCommandTable.h"

namespace Plinth::Testing {

constexpr uint32_t kGenerousWait = 10000;

// What the render thread ran, in order: each command's id and its first payload word. Written by the
// render thread only; read after a flush or an event from it.
struct ExecutedCommand {
    PRendering::PRenderCommandId m_id;
    uint32_t m_value;

    bool operator==(const ExecutedCommand&) const = default;
};

inline std::vector<ExecutedCommand>& executedCommands()
{
    static std::vector<ExecutedCommand> commands;
    return commands;
}

inline void logCommand(PRendering::PRenderContext*, PRendering::PRenderCommand& command)
{
    executedCommands().push_back({command.m_id, command.m_value.m_value});
}

// Logs every command the back end executes on this platform (all ids but the unused 16).
inline PRendering::PRenderCommandTable makeLoggingTable()
{
    PRendering::PRenderCommandTable table;
    for (uint32_t id = 1; id <= PRendering::kRenderCommandIdCount; ++id) {
        if (id != static_cast<uint32_t>(PRendering::PRenderCommandId::Unused))
            table.m_handlers[id] = &logCommand;
    }
    return table;
}

// A callback that blocks the render thread until the test signals the event it is queued with.
inline void waitAtGate(const PRendering::PRenderCallbackRecord& record)
{
    static_cast<PEvent*>(record.m_argument)->waitTimeout(kGenerousWait);
}

// A short, bounded look for a test that checks that a blocked thread stays blocked: nothing it waits
// for can happen meanwhile, so a thread that did not block shows within the look.
inline void lookBriefly()
{
    PEvent never;
    never.create(0);
    never.waitTimeout(50);
}

// A body run on an engine thread; finished() waits for it with the generous limit.
class HelperThread {
public:
    explicit HelperThread(std::function<void()> body) : m_body(std::move(body))
    {
        m_done.create(0);
        PThread::StartInfo info(&run);
        info.m_argument = this;
        EXPECT_EQ(m_thread.start(info), PE_OK);
    }
    ~HelperThread()
    {
        if (finished())
            m_thread.join(nullptr);
    }
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    bool finished() { return m_done.waitTimeout(kGenerousWait) == PE_OK; }

private:
    static uint32_t run(void* argument)
    {
        auto* self = static_cast<HelperThread*>(argument);
        self->m_body();
        self->m_done.signal();
        return 0;
    }

    std::function<void()> m_body;
    PEvent m_done;
    PThread m_thread;
};

// Fixture base: the context lock the executor takes is ready, and the log starts empty.
class RenderThreadTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PRendering::PD3D11ContextLock::initialiseMutex(), PE_OK);
        executedCommands().clear();
    }
    void TearDown() override { PRendering::PD3D11ContextLock::terminateMutex(); }

    PRendering::PRenderCommandTable m_table = makeLoggingTable();
};

} // namespace Plinth::Testing
