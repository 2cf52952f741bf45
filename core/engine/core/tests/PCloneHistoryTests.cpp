/*
 * Checks the record of which object was copied to which, first as a plain data structure and then
 * as a reflected class that scripts can hold. A history maps a source to its copy and back and
 * counts references on the pair: adding and finding the copy raise the count, releasing by the
 * source lowers it, and at zero both directions forget the pair. The null history accepts the same
 * calls and stores nothing.
 */
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PCloneHistory.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using namespace Plinth::PCloning;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::ScriptTest;

namespace CloneHistoryTests {

// Source and copy objects: only their addresses matter.
struct Objects {
    // Four distinct objects give four distinct addresses, and the histories compare nothing else
    // about them.
    PBase a, b, c, d;
};

TEST(CloneHistory, TheNullHistoryRemembersNothing)
{
    Objects o;
    PCloneHistoryNull& history = PCloneHistoryNull::instance();
    EXPECT_EQ(&PCloneHistoryNull::instance(), &history);
    // Repeated adds must not build up a record either, so the lookups that follow still find
    // nothing.
    for (int i = 0; i < 3; ++i)
        history.addClone(&o.a, &o.b, &getClassDescriptorFor<PBase>());
    EXPECT_EQ(history.findClone(&o.a), nullptr);
    EXPECT_EQ(history.findSource(&o.b), nullptr);
    history.releaseClone(&o.a);
    EXPECT_EQ(history.findClone(&o.a), nullptr);
}

TEST(CloneHistory, EachFindAndAddTakesAReference)
{
    Objects o;
    PCloneHistory history;
    history.addClone(&o.a, &o.b, &getClassDescriptorFor<PBase>());
    // This lookup raises the count from 1 to 2. Looking up the source does not count, which is why
    // two releases are enough to remove the pair below.
    EXPECT_EQ(history.findClone(&o.a), &o.b);
    EXPECT_EQ(history.findSource(&o.b), &o.a);
    // Two references now: the first release keeps the pair.
    history.releaseClone(&o.a);
    EXPECT_EQ(history.findSource(&o.b), &o.a);
    history.releaseClone(&o.a);
    EXPECT_EQ(history.findClone(&o.a), nullptr);
    EXPECT_EQ(history.findSource(&o.b), nullptr);
}

TEST(CloneHistory, ASecondCopyOfARecordedSourceOnlyCounts)
{
    Objects o;
    PCloneHistory history;
    history.addClone(&o.a, &o.b, &getClassDescriptorFor<PBase>());
    // The source already has a copy, so o.c is not recorded and the count on the pair of a and b
    // goes from 1 to 2. It then takes two releases to forget that pair.
    history.addClone(&o.a, &o.c, &getClassDescriptorFor<PBase>());
    EXPECT_EQ(history.findSource(&o.c), nullptr);
    history.releaseClone(&o.a);
    EXPECT_EQ(history.findSource(&o.b), &o.a);
    history.releaseClone(&o.a);
    EXPECT_EQ(history.findSource(&o.b), nullptr);
}

TEST(CloneHistory, ReleasingWhatWasNeverRecordedChangesNothing)
{
    Objects o;
    PCloneHistory history;
    history.addClone(&o.a, &o.b, &getClassDescriptorFor<PBase>());
    history.releaseClone(nullptr);
    history.releaseClone(&o.c);
    // o.b is known as a copy, not as a source, so releasing it leaves the count at 1. The single
    // release of o.a below then removes the pair.
    history.releaseClone(&o.b);
    EXPECT_EQ(history.findSource(&o.b), &o.a);
    history.releaseClone(&o.a);
    EXPECT_EQ(history.findSource(&o.b), nullptr);
}

TEST(CloneHistory, ACopySharedByTwoSourcesStaysWithTheFirst)
{
    Objects o;
    PCloneHistory history;
    history.addClone(&o.a, &o.b, &getClassDescriptorFor<PBase>());
    // o.b already belongs to o.a, and this add must not redirect it. Releasing o.c afterwards must
    // not take o.a's entry along.
    history.addClone(&o.c, &o.b, &getClassDescriptorFor<PBase>());
    EXPECT_EQ(history.findSource(&o.b), &o.a);
    history.releaseClone(&o.c);
    EXPECT_EQ(history.findSource(&o.b), &o.a);
    EXPECT_EQ(history.findClone(&o.c), nullptr);
}

class CloneHistoryReflection : public ScriptTest {};

// Counts how often the history's virtual destructor reaches it.
struct CountingHistory : PCloneHistory {
    ~CountingHistory() override { ++s_destroyed; }
    static inline int s_destroyed = 0;
};

TEST_F(CloneHistoryReflection, DescriptorsFollowTheTable)
{
    PClassDescriptor& base = getClassDescriptorFor<PCloneHistoryBase>();
    PClassDescriptor& history = getClassDescriptorFor<PCloneHistory>();
    EXPECT_STREQ(base.getName(), "PCloneHistoryBase");
    EXPECT_EQ(base.getParent(), &getClassDescriptorFor<PBase>());
    EXPECT_TRUE(base.hasFlags(PClassDescriptor::Abstract));
    EXPECT_STREQ(history.getName(), "PCloneHistory");
    EXPECT_EQ(history.getParent(), &base);
    EXPECT_TRUE(history.hasFlags(PClassDescriptor::NoDefaultConstructor));
    EXPECT_FALSE(history.hasFlags(PClassDescriptor::Abstract));

    registerAndInitialise({&base, &history});
    EXPECT_EQ(PType::findType("PCloneHistoryBase"), &base);
    EXPECT_EQ(PType::findType("PCloneHistory"), &history);
    EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("PCloneHistory"), &history);
    EXPECT_TRUE(history.getDataMembers().isEmpty());
    // With no default constructor the call fails before it could write to the null address.
    EXPECT_FALSE(history.constructInstance(nullptr));

    // Raw storage, so that destructInstance is the one call that ends the object's life. A normal
    // local would be destroyed a second time at the end of the scope.
    alignas(CountingHistory) unsigned char storage[sizeof(CountingHistory)];
    auto* counting = new (storage) CountingHistory();
    // The descriptor takes the address of the object's PBase part, so the offset to the base is
    // added to the PCloneHistory address. The count of 1 shows that the call reached the derived
    // destructor.
    EXPECT_TRUE(history.destructInstance(reinterpret_cast<unsigned char*>(static_cast<PCloneHistory*>(counting)) +
                                         history.getOffsetToBase()));
    EXPECT_EQ(CountingHistory::s_destroyed, 1);
}

TEST_F(CloneHistoryReflection, HistoriesCrossIntoScriptsAsObjects)
{
    PClassDescriptor& base = getClassDescriptorFor<PCloneHistoryBase>();
    PClassDescriptor& history = getClassDescriptorFor<PCloneHistory>();
    registerAndInitialise({&base, &history});
    PCloneHistory recording;

    history.putValueToScriptContext(m_state, &recording);
    lua_setglobal(m_state, "h");
    lua_getglobal(m_state, "h");
    void* pointer = nullptr;
    // Read through the parent's descriptor although the value was put by the derived one: the
    // pointer must arrive as a PCloneHistoryBase.
    base.getPointerFromScriptContext(m_state, &pointer);
    EXPECT_EQ(pointer, static_cast<PCloneHistoryBase*>(&recording));
    const PScripting::PPlinthObjectUserData* object = nullptr;
    lua_getglobal(m_state, "h");
    object = PScripting::getPlinthObjectUserData(m_state, -1);
    ASSERT_NE(object, nullptr);
    // The script object keeps the descriptor it was put with, PCloneHistory, and not that of the
    // base it was just read through.
    EXPECT_EQ(object->m_classDescriptor, &history);
    lua_pop(m_state, 1);

    // The descriptor is given the address of a pointer; when that pointer is null, the script sees
    // nil instead of an object wrapping null.
    void* const none = nullptr;
    history.putPointerToScriptContext(m_state, &none);
    EXPECT_TRUE(lua_isnil(m_state, -1));

    // The base cannot be read by value; the recording history ignores the request.
    CapturingSink sink;
    lua_getglobal(m_state, "h");
    base.getValueFromScriptContext(m_state, &recording);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an "
                                    "abstract class from the script context is not supported\n");
    // The line count stays at 1, so this call added no message of its own.
    history.getValueFromScriptContext(m_state, &recording);
    EXPECT_EQ(sink.m_lines.size(), 1u);
}

} // namespace CloneHistoryTests
