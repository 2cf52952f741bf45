/*
 * Drives the callers that bindings create for reflected methods along two routes: Lua expressions,
 * and native calls that pass their arguments through varargs and get the result in a PCallResult
 * record. Both routes end in the same small methods of CallerCounter, some of which leave traces
 * in its fields, so a test can check the result and also whether the method ran. The fixture
 * registers the classes first and then publishes its objects as the globals c, child and ns.
 * Native calls take the address of the PBase part of an object, not of the object itself.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/NativeCalls.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using namespace Plinth::PInternal::PCallerImplementation;
using Plinth::Testing::callNative;
using Plinth::Testing::ScriptTest;

namespace CallerTests {

// A polymorphic engine base comes first, so the PBase part does not start the object.
struct CallerTagged : PMemoryBase {
    virtual ~CallerTagged() = default;
    int32_t m_tag = 0;
};

// The methods stand for different shapes of signature: integers, floats, text, object pointers and
// references, results of several types and none. As the PBase part lies behind CallerTagged, a
// caller has to shift the PBase address it gets back to the start of the object; without the shift
// m_value would not read 17.
struct CallerCounter : CallerTagged, PBase {
    PLINTH_REFLECTED_CLASS(CallerCounter);

    int32_t m_value = 17;
    int32_t m_touches = 0;
    const CallerCounter* m_expected = nullptr;
    // At most 15 characters are copied in, so the last byte stays zero and the text is terminated
    // even when it is cut.
    char m_lastText[16] = {};
    PTypedObject m_typed;

    // The order of the operands shows in the result: 10 and 3 give 7, swapped they would give -7.
    int32_t subtract(int32_t a, int32_t b) { return a - b; }
    // Gives each argument its own decimal place, so that 1, 2, 3, 4, 5 gives 54321 and a swapped
    // or lost argument shows up by its digit.
    int32_t sum5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) const
    {
        return a + 10 * b + 100 * c + 1000 * d + 10000 * e;
    }
    void touch() { ++m_touches; }
    // Returns true when it runs on a count that starts at zero, so a false answer means that the
    // result was dropped or the method never ran; m_touches tells the two apart.
    bool touchAndCheck() { return ++m_touches > 0; }
    float half(float value) const { return value / 2; }
    CallerCounter* self() { return this; }
    CallerCounter* none() { return nullptr; }
    CallerCounter& ref() { return *this; }
    // Answers null text with 0xFFFFFFFF, which keeps it apart from empty text with length 0, and
    // leaves "(null)" in m_lastText.
    unsigned int length(const char* text)
    {
        strncpy(m_lastText, text ? text : "(null)", sizeof m_lastText - 1);
        return text ? unsigned(strlen(text)) : 0xFFFFFFFFu;
    }
    bool isExpected(const CallerCounter* other) const { return other == m_expected; }
    PResult check(int32_t value) { return value ? PE_INVALID_ARGUMENT : PE_OK; }
    int32_t describe() const { return 1; }
    int32_t keepTyped(PTypedObject object, int32_t extra)
    {
        m_typed = object;
        return extra;
    }
    uint32_t lowWordPlus(PQWord value, int32_t extra) const { return uint32_t(value.m_low) + uint32_t(extra); }

    static int32_t Twice(int32_t value) { return 2 * value; }
    static CallerCounter& Shared()
    {
        static CallerCounter shared;
        return shared;
    }
    static void reflectRegister();
};

struct CallerChild : CallerCounter {
    PLINTH_REFLECTED_CLASS(CallerChild);

    int32_t describe() const { return 2; }
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(g_counterClass, PCompiledClassDescriptor<CallerCounter>("CallerCounter"));
PLINTH_CLASS_DESCRIPTOR(g_childClass, PCompiledClassDescriptor<CallerChild, CallerCounter>("CallerChild"));

using Counter = CallerCounter;

void CallerCounter::reflectRegister()
{
    bindMember<"m_value", &Counter::m_value>(g_counterClass);
    bindMember<"m_touches", &Counter::m_touches>(g_counterClass);
    bindMethod<"subtract", &Counter::subtract>(g_counterClass);
    // A second binding of a bound name is never linked.
    bindMethod<"subtract", &Counter::touch>(g_counterClass);
    // Same method under a flag that keeps surplus script arguments. With c:subtractAll(10, 3, 99)
    // the values are popped from the end, so b is 99, a is 3 and the object is looked for in 10,
    // which fails.
    bindMethod<"subtractAll", &Counter::subtract>(g_counterClass, PClassMethod::PassesAllScriptArguments);
    bindMethod<"sum5", &Counter::sum5>(g_counterClass);
    bindMethod<"touch", &Counter::touch>(g_counterClass);
    bindMethod<"touchAndCheck", &Counter::touchAndCheck>(g_counterClass);
    bindMethod<"half", &Counter::half>(g_counterClass);
    bindMethod<"self", &Counter::self>(g_counterClass);
    bindMethod<"none", &Counter::none>(g_counterClass);
    bindMethod<"ref", &Counter::ref>(g_counterClass);
    bindMethod<"length", &Counter::length>(g_counterClass);
    bindMethod<"isExpected", &Counter::isExpected>(g_counterClass);
    bindMethod<"check", &Counter::check>(g_counterClass);
    bindMethod<"describe", &Counter::describe>(g_counterClass);
    bindMethod<"keepTyped", &Counter::keepTyped>(g_counterClass);
    bindMethod<"lowWordPlus", &Counter::lowWordPlus>(g_counterClass);
    // Static functions take no object: scripts call them with a dot, and native calls may pass a
    // null object.
    bindStaticFunction<"Twice", &Counter::Twice>(g_counterClass);
    bindStaticFunction<"Shared", &Counter::Shared>(g_counterClass);
}

void CallerChild::reflectRegister()
{
    bindMethod<"describe", &CallerChild::describe>(g_childClass);
}

PTypeWord wordOf(const PType* type, bool byPointer = false) { return makeTypeWord(type, byPointer); }

// Searches the methods up the hierarchy first and the static functions after them, so one helper
// serves both kinds. The name must be bound, as the caller is returned by reference.
const PCaller& methodCaller(const PClassDescriptor& descriptor, const char* name)
{
    const PClassMethod* method = descriptor.findMethodInHierarchy(name);
    if (!method)
        method = descriptor.findFunctionInHierarchy(name);
    EXPECT_NE(method, nullptr) << name;
    return *method->m_caller;
}

class Callers : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        registerAndInitialise({&getClassDescriptorFor<PClassDescriptor>(), &getClassDescriptorFor<PNamespace>(),
                               &getClassDescriptorFor<PString>(), &g_counterClass, &g_childClass});
        // The descriptor passed along decides as what class the script sees the object, whatever
        // the object's real type is.
        setGlobal("c", &m_counter, g_counterClass);
        setGlobal("child", &m_child, g_childClass);
        setGlobal("ns", &PNamespace::GetGlobalNamespace(), getClassDescriptorFor<PNamespace>());
    }

    // The cast shifts the address to the PBase part. A plain conversion of the counter to void*
    // would keep the start of the object, which is a different address here.
    void* baseOf(Counter& counter) { return static_cast<PBase*>(&counter); }
    const PCaller& caller(const char* name) { return methodCaller(g_counterClass, name); }

    Counter m_counter;
    CallerChild m_child;
};

TEST_F(Callers, ScriptCallsConvertArgumentsAndResults)
{
    // Needed by the row c:isExpected(c), which is true only if the object argument arrives as the
    // address of the whole counter.
    m_counter.m_expected = &m_counter;
    const struct {
        const char* expression;
        double expected;
    } cases[] = {
        {"c:subtract(10, 3)", 7},       // declaration order, although popped last first
        {"c:subtract(10, 3, 99)", 7},   // extra arguments are dropped
        {"c:subtract(10)", 10},         // a missing argument reads as nil
        {"c:sum5(1, 2, 3, 4, 5)", 54321},
        {"c:half(3)", 1.5},
        {"c:length('abcd')", 4},
        {"c:length(12345)", 5},         // numbers pass as their text
        {"c:length(nil)", 4294967295.0},
        {"c:ref().m_value", 17},
        {"c:self().m_value", 17},
        {"c:none() == nil", 1},
        {"c:isExpected(c)", 1},
        {"c:isExpected(nil)", 0},
        {"c:check(0)", 0},
        {"c:check(1)", 5},
        {"c:touchAndCheck()", 1},
        {"select('#', c:touch())", 0},
        {"c.Twice(21)", 42},
        {"c.Shared().m_value", 17},
        {"child:subtract(5, 1)", 4},   // the parent's method on a child object
        {"c:describe() * 10 + child:describe()", 12}, // the child's own binding hides the parent's
    };
    // Comparisons and booleans come back as 1 or 0. The last row gives 1 * 10 + 2 = 12, and
    // c:subtract(10) gives 10 because the nil counts as 0.
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
    // The rows run in order, and c:length(nil) is the last of them to call length.
    EXPECT_STREQ(m_counter.m_lastText, "(null)");
}

// A string object passes its own text (a borrowed one without its mark); other objects pass none.
TEST_F(Callers, StringObjectsPassTheirText)
{
    PString owned;
    ASSERT_EQ(owned.set("owned"), PE_OK);
    // The alignment makes the address even, so its lowest bit is zero before the mark is put into
    // the same word.
    alignas(2) static const char borrowedText[] = "borrowed!";
    PString borrowed;
    borrowed.m_text = reinterpret_cast<uintptr_t>(borrowedText) | PString::kBorrowed;
    setGlobal("owned", &owned, getClassDescriptorFor<PString>());
    setGlobal("borrowed", &borrowed, getClassDescriptorFor<PString>());
    EXPECT_EQ(evaluate("c:length(owned)"), 5);
    EXPECT_EQ(evaluate("c:length(borrowed)"), 9);
    EXPECT_STREQ(m_counter.m_lastText, "borrowed!");
    EXPECT_EQ(evaluate("c:length(child)"), 4294967295.0);
}

// The object comes with the class it was pushed as; any other value is the null object, and the
// arguments around it keep their places.
TEST_F(Callers, TypedObjectArgumentsCarryTheClassTheirValueWasPushedAs)
{
    // Put back before each row: it holds an object, so the rows that expect the null object also
    // prove that the argument was written.
    PTypedObject asCounter(static_cast<PBase*>(&m_child), &g_counterClass);
    setGlobal("childAsCounter", &m_child, g_counterClass);
    const struct {
        const char* expression;
        PBase* object;
        const PClassDescriptor* descriptor;
    } cases[] = {
        {"c:keepTyped(child, 5)", static_cast<PBase*>(&m_child), &g_childClass},
        {"c:keepTyped(childAsCounter, 5)", static_cast<PBase*>(&m_child), &g_counterClass},
        {"c:keepTyped(nil, 5)", nullptr, &getClassDescriptorFor<PBase>()},
        {"c:keepTyped(12, 5)", nullptr, &getClassDescriptorFor<PBase>()},
        {"c:keepTyped('text', 5)", nullptr, &getClassDescriptorFor<PBase>()},
    };
    for (const auto& c : cases) {
        m_counter.m_typed = asCounter;
        EXPECT_EQ(evaluate(c.expression), 5) << c.expression;
        EXPECT_EQ(m_counter.m_typed.m_object, c.object) << c.expression;
        // Even the null object carries a descriptor, that of PBase, not a null pointer.
        EXPECT_EQ(m_counter.m_typed.m_classDescriptor, c.descriptor) << c.expression;
    }
}

// A typed object cannot travel through `...`: the call goes on with the null object and reads the
// next argument where it is. A 128-bit value travels whole.
TEST_F(Callers, NativeCallsPassTypedObjectsAsNullAndQuadwordsWhole)
{
    Testing::CapturingSink sink;
    m_counter.m_typed = PTypedObject(static_cast<PBase*>(&m_child), &g_childClass);
    PCallResult<int32_t> number{1, 0};
    // Passes nothing for the typed object: the 7 is the first argument in the list and is still
    // received as extra.
    EXPECT_TRUE(callNative(caller("keepTyped"), baseOf(m_counter), wordOf(getTypeFor<int>()), &number, 7));
    EXPECT_EQ(number.m_value, 7);
    EXPECT_EQ(m_counter.m_typed.m_object, nullptr);
    EXPECT_EQ(m_counter.m_typed.m_classDescriptor, &getClassDescriptorFor<PBase>());
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Returning default instance since objects cannot be passed via varargs.\n");

    // The method uses the low half cut to 32 bits, so 0xAB00000005 counts as 5 and 5 + 3 = 8. The
    // 3 arrives intact only if the whole value before it is consumed.
    PCallResult<unsigned int> sum{1, 0};
    EXPECT_TRUE(callNative(caller("lowWordPlus"), baseOf(m_counter), wordOf(getTypeFor<unsigned int>()), &sum,
                           PQWord{0xAB00000005ull, 0x77}, 3));
    EXPECT_EQ(sum.m_value, 8u);
    EXPECT_EQ(evaluate("c:lowWordPlus(40, 2)"), 42);
}

TEST_F(Callers, ANilObjectCallsNothing)
{
    // The dot call passes nil as the object. select('#') counts the results, and even subtract,
    // which normally returns a number, gives none.
    EXPECT_EQ(evaluate("select('#', c.touch(nil)) + select('#', c.subtract(nil, 1, 2))"), 0);
    EXPECT_EQ(m_counter.m_touches, 0);
}

TEST_F(Callers, ArgumentConversionErrorsAreScriptErrors)
{
    EXPECT_EQ(run("c:isExpected(ns)"),
              "test:1: Object pointer obtained from script was of type \"PNamespace\" when an object of type "
              "\"CallerCounter\" was required.\n");
    EXPECT_EQ(run("ns:getClassDescriptor('CallerChild'):isTypeOf(c)"),
              "test:1: Object obtained from script was of type \"CallerCounter\" when an object of type "
              "\"PClassDescriptor\" was required.\n");
    // With every script argument passed, the values above the declared ones are read instead.
    EXPECT_EQ(run("c:subtractAll(10, 3, 99)"),
              "test:1: Unable to obtain object pointer from script - found another type of data instead (Lua type 3)\n");
}

TEST_F(Callers, ASecondBindingOfANameStaysUnlinked)
{
    g_counterClass.registerClass();
    // subtractAll stands in the same list, so the count of 1 also needs hasName to compare whole
    // names.
    int named = 0;
    for (const PClassMember* record : PSimpleDoubleListRange<PClassMember>(g_counterClass.getMethods()))
        named += record->hasName("subtract") ? 1 : 0;
    EXPECT_EQ(named, 1);
    // 2 - 5 = -3 comes from the first binding; had touch taken the name, m_touches would have
    // moved.
    EXPECT_EQ(evaluate("c:subtract(2, 5)"), -3);
    EXPECT_EQ(m_counter.m_touches, 0);
}

TEST_F(Callers, EngineBindingsAnswerScripts)
{
    // isTypeOf looks from a class towards its parents, so the child is a CallerCounter but not the
    // reverse. An unknown name and a nil name both give nil.
    const struct {
        const char* expression;
        double expected;
    } cases[] = {
        {"ns.GetGlobalNamespace():getClassDescriptor('CallerChild'):isTypeOf(ns:getClassDescriptor('CallerCounter'))", 1},
        {"ns:getClassDescriptor('CallerCounter'):isTypeOf(ns:getClassDescriptor('CallerChild'))", 0},
        {"ns:getClassDescriptor('CallerCounter'):isTypeOf(ns:getClassDescriptor('PBase'))", 1},
        {"ns:getClassDescriptor('NoSuchClass') == nil", 1},
        {"ns:getClassDescriptor(nil) == nil", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
}

// An argument list starts with a pointer to the class for methods and without it for static
// functions. References are described as pointers, and no result is the word 0.
TEST_F(Callers, TypeWordsDescribeResultsAndArguments)
{
    const PClassDescriptor& descriptorClass = getClassDescriptorFor<PClassDescriptor>();
    const PClassDescriptor& namespaceClass = getClassDescriptorFor<PNamespace>();
    const PTypeWord counter = wordOf(&g_counterClass, true);
    const PTypeWord text = wordOf(getTypeFor<char>(), true);
    const PTypeWord integer = wordOf(getTypeFor<int>());
    const struct {
        const PCaller& caller;
        PTypeWord result;
        std::vector<PTypeWord> arguments;
    } cases[] = {
        {caller("subtract"), integer, {counter, integer, integer}},
        {caller("length"), wordOf(getTypeFor<unsigned int>()), {counter, text}},
        {caller("touch"), 0, {counter}},
        {caller("touchAndCheck"), wordOf(getTypeFor<bool>()), {counter}},
        {caller("half"), wordOf(getTypeFor<float>()), {counter, wordOf(getTypeFor<float>())}},
        {caller("ref"), counter, {counter}},
        {caller("check"), wordOf(getTypeFor<PResult>()), {counter, integer}},
        {caller("Twice"), integer, {integer}},
        {caller("keepTyped"), integer, {counter, wordOf(&getClassDescriptorFor<PTypedObject>()), integer}},
        {methodCaller(descriptorClass, "isTypeOf"), wordOf(getTypeFor<bool>()),
         {wordOf(&descriptorClass, true), wordOf(&descriptorClass, true)}},
        {methodCaller(namespaceClass, "GetGlobalNamespace"), wordOf(&namespaceClass, true), {}},
        {methodCaller(namespaceClass, "getClassDescriptor"), wordOf(&descriptorClass, true),
         {wordOf(&namespaceClass, true), text}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.caller.getReturnType(), c.result);
        std::vector<PTypeWord> arguments;
        // The list ends with a zero word; for GetGlobalNamespace that is its first word, so
        // nothing is collected.
        for (const PTypeWord* word = c.caller.getArgumentTypes(); *word; ++word)
            arguments.push_back(*word);
        EXPECT_EQ(arguments, c.arguments);
    }
    // The way back from a word to its type drops the pointer part: text was made with byPointer
    // and still gives PChar.
    EXPECT_STREQ(getTypeOfWord(caller("check").getReturnType())->getName(), "Plinth::PResult");
    EXPECT_STREQ(getTypeOfWord(text)->getName(), "PChar");
}

TEST_F(Callers, NativeCallsWriteTheRequestedResult)
{
    const PTypeWord integer = wordOf(getTypeFor<int>());
    // Starts with all bits set, so the zero found after the call was written by it.
    PCallResult<int32_t> number{0xFFFFFFFFu, 0};
    EXPECT_TRUE(callNative(caller("subtract"), baseOf(m_counter), integer, &number, 10, 3));
    EXPECT_EQ(number.m_zero, 0u);
    EXPECT_EQ(number.m_value, 7);

    EXPECT_TRUE(callNative(caller("sum5"), baseOf(m_counter), integer, &number, 1, 2, 3, 4, 5));
    EXPECT_EQ(number.m_value, 54321);

    // A float argument travels as a double and is narrowed again.
    PCallResult<float> halved{1, 0.0f};
    EXPECT_TRUE(callNative(caller("half"), baseOf(m_counter), wordOf(getTypeFor<float>()), &halved, 3.0f));
    EXPECT_EQ(halved.m_value, 1.5f);

    PCallResult<unsigned int> length{1, 0};
    EXPECT_TRUE(callNative(caller("length"), baseOf(m_counter), wordOf(getTypeFor<unsigned int>()), &length, "hello"));
    EXPECT_EQ(length.m_value, 5u);

    // The object goes in as its PBase address and must come back as the address of the whole
    // counter.
    PCallResult<Counter*> object{1, nullptr};
    EXPECT_TRUE(callNative(caller("ref"), baseOf(m_counter), wordOf(&g_counterClass, true), &object));
    EXPECT_EQ(object.m_value, &m_counter);

    EXPECT_TRUE(callNative(caller("Twice"), nullptr, integer, &number, 21));
    EXPECT_EQ(number.m_value, 42);

    PCallResult<PNamespace*> space{1, nullptr};
    EXPECT_TRUE(callNative(methodCaller(getClassDescriptorFor<PNamespace>(), "GetGlobalNamespace"), nullptr,
                           wordOf(&getClassDescriptorFor<PNamespace>(), true), &space));
    EXPECT_EQ(space.m_value, &PNamespace::GetGlobalNamespace());

    const PClassDescriptor& descriptorClass = getClassDescriptorFor<PClassDescriptor>();
    // The descriptor is itself the object of this call, so its PBase address is needed; it is
    // worked out from the offset that its own class records.
    void* childDescriptorBase = reinterpret_cast<unsigned char*>(&g_childClass) + descriptorClass.getOffsetToBase();
    PCallResult<bool> isType{1, false};
    EXPECT_TRUE(callNative(methodCaller(descriptorClass, "isTypeOf"), childDescriptorBase, wordOf(getTypeFor<bool>()),
                           &isType, static_cast<const PClassDescriptor*>(&g_counterClass)));
    EXPECT_TRUE(isType.m_value);
}

// Pointers travel at their full width.
TEST_F(Callers, NativePointerArgumentsKeepEveryBit)
{
    // Needs more than 32 bits: cut to its low half it would be 0x56789AB0 and the comparison would
    // fail. The method compares the address and never follows it.
    const auto* far = reinterpret_cast<const Counter*>(uintptr_t(0x0000123456789AB0ull));
    m_counter.m_expected = far;
    PCallResult<bool> same{1, false};
    EXPECT_TRUE(callNative(caller("isExpected"), baseOf(m_counter), wordOf(getTypeFor<bool>()), &same, far));
    EXPECT_TRUE(same.m_value);
}

TEST_F(Callers, NativeCallsDropResultsThatAreNotRequested)
{
    // A false return has two meanings here, which touchesAfter separates: the method ran and its
    // result was dropped, or, without an object, it never ran.
    const struct {
        const char* name;
        bool withObject;
        PTypeWord requested;
        bool withRecord;
        int32_t touchesAfter;
    } cases[] = {
        {"touchAndCheck", true, wordOf(getTypeFor<unsigned int>()), true, 1}, // bool asked as PUInt32: runs, false
        {"touchAndCheck", true, wordOf(getTypeFor<bool>()), false, 1},        // no record: runs, false
        {"touch", true, 0, true, 1},                                          // no result: always false
        {"touch", false, 0, true, 0},                                         // no object: nothing runs
        {"touchAndCheck", false, wordOf(getTypeFor<bool>()), true, 0},
    };
    for (const auto& c : cases) {
        m_counter.m_touches = 0;
        // In all of these rows the record is left alone, so the 7 must survive.
        PCallResult<bool> record{7, false};
        EXPECT_FALSE(callNative(caller(c.name), c.withObject ? baseOf(m_counter) : nullptr, c.requested,
                                c.withRecord ? &record : nullptr))
            << c.name;
        EXPECT_EQ(m_counter.m_touches, c.touchesAfter) << c.name;
        EXPECT_EQ(record.m_zero, 7u) << c.name;
    }
}

} // namespace CallerTests
