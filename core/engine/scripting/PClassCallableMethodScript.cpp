/*
 * Makes a function of a script callable as a method of a class, from scripts and from engine code
 * that passes a C argument list. Both paths borrow a pooled context, run the script's chunk, fetch
 * the entry point as a global, push the arguments, make a bounded call and hand the result back. A
 * script's call can fall back to its own state when no context is free, while an engine call then
 * fails. Construction and loading both end in bind, which must come after the name is set because
 * it points the inherited fields into the object itself.
 */
#include "engine/scripting/PClassCallableMethodScript.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptAssets.h"
#include "engine/scripting/PScriptMemory.h"
#include "engine/scripting/PScriptRunning.h"
#include "engine/scripting/PScriptValueCopy.h"

namespace Plinth::PScripting {

PLINTH_CLASS_DESCRIPTOR(
    s_methodDescriptor,
    PCompiledClassDescriptor<PClassCallableMethodScript, PClassMember, PClassDescriptorWithoutDefaultConstructor>(
        "PClassCallableMethodScript"));

namespace {

// Not owned here. While it is null, engine calls depend on the current scheduler, which is set
// only during one of its passes.
PScheduler* s_defaultScheduler = nullptr;

// A pooled context borrowed for one call, given back when the call ends.
class PBorrowedContext {
public:
    // A null scheduler or a pool with no free context leaves m_context null, and restore then
    // returns null, so the caller decides whether to fall back or fail.
    explicit PBorrowedContext(PScheduler* scheduler)
        : m_scheduler(scheduler), m_context(scheduler ? scheduler->takeContext() : nullptr)
    {
    }
    // Contexts must go back in the reverse order of taking. Keeping the borrow in a local gives
    // that order, since nested calls end before the calls that made them.
    ~PBorrowedContext()
    {
        if (m_context)
            m_scheduler->giveContextBack(m_context);
    }
    PBorrowedContext(const PBorrowedContext&) = delete;
    PBorrowedContext& operator=(const PBorrowedContext&) = delete;

    lua_State* restore() const { return m_context ? m_context->restore() : nullptr; }

private:
    PScheduler* m_scheduler;
    PScriptContext* m_context;
};

// True means failure. A failed protected call has already replaced the function and its arguments
// with one message, so popping that message leaves nothing of the call on the stack.
bool reportFailedCall(lua_State* state, int code)
{
    if (code == LUA_OK)
        return false;
    PError::report(PChannel::Error, "execute: lua_pcall failed - error code: %d\n%s\n", code, lua_tostring(state, -1));
    // The text from lua_tostring is only good while the message stays on the stack, so the pop
    // follows the report.
    lua_pop(state, 1);
    return true;
}

// Loads and runs the script's chunk, then pushes its entry point; false (nothing pushed) when any
// step fails.
bool pushEntryPoint(lua_State* state, const PClassCallableMethodScript& method)
{
    if (!method.m_script || !loadScriptChunk(state, *method.m_script))
        return false;
    // Running the chunk defines the script's globals, so the entry point can be looked up only
    // afterwards. This happens on each call, so the script's top-level code repeats each time as
    // well.
    if (reportFailedCall(state, callBounded(state, 0, 0)))
        return false;
    lua_getglobal(state, method.m_entryPoint.getText());
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

// Overwrites the record that carried the argument type list on entry, so that list must have been
// read before. T has to be the type the caller expects to read back.
template <class T>
void storeResult(void* result, T value)
{
    auto* record = static_cast<PCallResult<T>*>(result);
    record->m_zero = 0;
    record->m_value = value;
}

// Taking the value by reference lets the result of va_arg, a temporary, have its address passed
// on.
template <class T>
void putValue(lua_State* state, const PType& type, const T& value)
{
    type.putValueToScriptContext(state, &value);
}

// Pushes one argument of the type from the list; false when the type cannot come through it.
bool pushVariadic(lua_State* state, PTypeWord word, va_list& arguments)
{
    const PType* type = getTypeOfWord(word);
    if (word & kTypeWordByPointer) {
        const PClassDescriptor* descriptor = type ? type->asClassDescriptor() : nullptr;
        if (!descriptor)
            return false;
        auto* object = static_cast<unsigned char*>(va_arg(arguments, void*));
        // Scripts hold objects by their base address. With an offset of 8, an object at 0x1000 is
        // pushed as 0x1008; null is kept null instead of turning into 8. storeVariadicResult
        // subtracts the same offset on the way back.
        pushPlinthObject(state, object ? object + descriptor->getOffsetToBase() : nullptr, descriptor);
        return true;
    }
    // C varargs widen small integers and bool to int and float to double, so va_arg must name the
    // widened type. The 64-bit integers are read whole but keep only their low 32 bits, taken as
    // signed: 0x100000005 arrives as 5 and 0xFFFFFFFF as -1.
    if (type == getTypeFor<bool>())
        lua_pushboolean(state, va_arg(arguments, int));
    else if (type == getTypeFor<char>() || type == getTypeFor<unsigned char>() || type == getTypeFor<short>() ||
             type == getTypeFor<unsigned short>() || type == getTypeFor<int>())
        lua_pushinteger(state, va_arg(arguments, int));
    else if (type == getTypeFor<unsigned int>())
        lua_pushinteger(state, va_arg(arguments, unsigned int));
    else if (type == getTypeFor<long long>() || type == getTypeFor<unsigned long long>())
        lua_pushinteger(state, int32_t(uint32_t(va_arg(arguments, unsigned long long))));
    else if (type == getTypeFor<float>() || type == getTypeFor<double>())
        lua_pushnumber(state, va_arg(arguments, double));
    else if (type == getTypeFor<PQWord>())
        // Taken whole, so that the arguments after it stay in place; the script sees its member form.
        putValue(state, *type, va_arg(arguments, PQWord));
    else
        return false;
    return true;
}

// Pops the result into the record as the expected type; false for a type it cannot store.
bool storeVariadicResult(lua_State* state, PTypeWord word, void* result)
{
    const PType* type = getTypeOfWord(word);
    if (word & kTypeWordByPointer) {
        const PClassDescriptor* descriptor = type ? type->asClassDescriptor() : nullptr;
        if (!descriptor)
            return false;
        const PPlinthObjectUserData* object = getPlinthObjectUserData(state, -1);
        unsigned char* base = object ? static_cast<unsigned char*>(object->m_object) : nullptr;
        storeResult<void*>(result, base ? base - descriptor->getOffsetToBase() : nullptr);
    } else if (type == getTypeFor<bool>()) {
        // Lua truth applies: nil and false give false, and the number 0 gives true.
        storeResult<bool>(result, lua_toboolean(state, -1));
    } else if (type == getTypeFor<char>()) {
        // Here and in the numeric cases below, a value Lua cannot convert becomes 0. That covers a
        // script that returns nothing, whose missing result is filled in as nil.
        storeResult<char>(result, char(lua_tointegerx(state, -1, nullptr)));
    } else if (type == getTypeFor<unsigned char>()) {
        // The cast keeps the low bits: 300 is stored as 44.
        storeResult<unsigned char>(result, static_cast<unsigned char>(lua_tointegerx(state, -1, nullptr)));
    } else if (type == getTypeFor<short>()) {
        storeResult<short>(result, short(lua_tointegerx(state, -1, nullptr)));
    } else if (type == getTypeFor<unsigned short>()) {
        storeResult<unsigned short>(result, static_cast<unsigned short>(lua_tointegerx(state, -1, nullptr)));
    } else if (type == getTypeFor<int>()) {
        storeResult<int>(result, int(lua_tointegerx(state, -1, nullptr)));
    } else if (type == getTypeFor<unsigned int>()) {
        storeResult<unsigned int>(result, static_cast<unsigned int>(lua_tointegerx(state, -1, nullptr)));
    } else if (type == getTypeFor<long long>() || type == getTypeFor<unsigned long long>()) {
        // Signed and unsigned share one record, as the bits are the same.
        storeResult<long long>(result, static_cast<long long>(lua_tointegerx(state, -1, nullptr)));
    } else if (type == getTypeFor<float>()) {
        storeResult<float>(result, float(lua_tonumberx(state, -1, nullptr)));
    } else if (type == getTypeFor<double>()) {
        storeResult<double>(result, lua_tonumberx(state, -1, nullptr));
    } else if (type == getTypeFor<PQWord>()) {
        PQWord value;
        lua_pushvalue(state, -1); // the type's read pops its own copy
        type->getValueFromScriptContext(state, &value);
        storeResult<PQWord>(result, value);
    } else {
        return false;
    }
    lua_pop(state, 1);
    return true;
}

} // namespace

int32_t PClassCallableMethodScript::PCallerScript::callFromScript(lua_State* state) const
{
    if (!m_method->m_entryPoint.getText() || !*m_method->m_entryPoint.getText())
        return 0;
    // Taken before anything is pushed, so that 1 to count still name the script's arguments when
    // the call runs in this same state.
    const int count = lua_gettop(state);
    PBorrowedContext context(PScheduler::getCurrentScheduler());
    lua_State* target = context.restore();
    lua_State* running = target ? target : state;
    if (!pushEntryPoint(running, *m_method))
        return 0;
    // The argument count is the distance from here to the top. In the calling state with two
    // arguments the function sits at 3 and the copies at 4 and 5, giving 5 - 3 = 2.
    const int function = lua_gettop(running);
    if (target) {
        copyValuesBetweenContexts(state, target, 1, count);
    } else {
        for (int i = 1; i <= count; ++i)
            lua_pushvalue(state, i);
    }
    if (reportFailedCall(running, callBounded(running, lua_gettop(running) - function, 1)))
        return 0;
    // In the calling state the result is already on top, where Lua expects it.
    if (!target)
        return 1;
    // The return value tells Lua how many results to take, so it counts what the copy really
    // pushed.
    const int before = lua_gettop(state);
    copyValuesBetweenContexts(target, state, lua_gettop(target), 1);
    return lua_gettop(state) - before;
}

bool PClassCallableMethodScript::PCallerScript::call(void* object, PTypeWord resultType, void* result,
                                                     va_list arguments) const
{
    if (!result)
        return false;
    const PTypeWord* types = nullptr;
    memcpy(&types, result, sizeof types);
    // A null list is refused, but a list whose first word is zero is a valid call with the object
    // alone.
    if (!types || !m_method->m_entryPoint.getText() || !*m_method->m_entryPoint.getText())
        return false;
    PBorrowedContext context(s_defaultScheduler ? s_defaultScheduler : PScheduler::getCurrentScheduler());
    lua_State* state = context.restore();
    if (!state || !pushEntryPoint(state, *m_method))
        return false;
    // The object is the first argument. For the types int, float, zero the function is at 1 and
    // the top at 4, so three arguments are passed.
    const int function = lua_gettop(state);
    // Seen as an object of the method's class, so that the script reaches its members.
    pushPlinthObject(state, object,
                     m_method->m_classDescriptor ? m_method->m_classDescriptor : &getClassDescriptorFor<PBase>());
    va_list list;
    // pushVariadic advances the list through a reference, so the loop needs a real va_list of its
    // own; a va_list parameter can decay to a pointer on some platforms.
    va_copy(list, arguments);
    for (int position = 1; types[position - 1]; ++position)
        if (!pushVariadic(state, types[position - 1], list))
            PError::report(PChannel::Warning, "Unable to copy argument %d from varargs list to context\n", position);
    va_end(list);
    if (reportFailedCall(state, callBounded(state, lua_gettop(state) - function, 1)))
        return false;
    if (storeVariadicResult(state, resultType, result))
        return true;
    PError::report(PChannel::Warning, "Unable to get return value context\n");
    return false;
}

PClassCallableMethodScript::PClassCallableMethodScript(PClassDescriptor* owner, const char* name, PScript* script,
                                                       const char* entryPoint)
    : PClassMethod(owner, nullptr, PassesAllScriptArguments), m_script(script), m_callerScript(this)
{
    m_nameAsString.set(name);
    m_entryPoint.set(entryPoint);
    // Must follow the two set calls, because m_name points at the text held by m_nameAsString.
    bind();
}

PClassCallableMethodScript::~PClassCallableMethodScript() { unlink(); }

void PClassCallableMethodScript::bind()
{
    m_name = m_nameAsString.getText();
    m_flags = PassesAllScriptArguments;
    // Points into this object, so the method has to stay where it was built.
    m_caller = &m_callerScript;
    // Without an owner or a name the method joins nothing, which is how reflectConstruct can build
    // one from nulls.
    if (m_classDescriptor && m_name)
        m_classDescriptor->addMethod(*this);
}

PClassCallableMethodScript* PClassCallableMethodScript::reflectConstruct(void* place)
{
    return new (place) PClassCallableMethodScript(nullptr, nullptr, nullptr, nullptr);
}

PResult PClassCallableMethodScript::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([](void* object) {
        // The addresses are those of the PBase part, so the cast goes through PBase to let the
        // compiler adjust the pointer.
        auto* method = static_cast<PClassCallableMethodScript*>(static_cast<PBase*>(object));
        // Links are cleared before bind adds the method to its class again.
        method->resetLinks();
        // The loaded caller's table is not this program's: build it again.
        new (&method->m_callerScript) PCallerScript(method);
        method->bind();
    });
}

void PClassCallableMethodScript::reflectRegister()
{
    using Self = PClassCallableMethodScript;
    PClassDescriptor& descriptor = s_methodDescriptor;
    // These three fields are bound here; the caller is not, and reflectFixupInstance rebuilds it.
    bindMember<"m_script", &Self::m_script>(descriptor);
    bindMember<"m_nameAsString", &Self::m_nameAsString>(descriptor);
    bindMember<"m_entryPoint", &Self::m_entryPoint>(descriptor);
}

PClassCallableMethodScript* createScriptMethod(PCluster& cluster, PClassDescriptor& owner, const char* name,
                                               PScript* script, const char* entryPoint)
{
    // Checked before allocating, so a refused name takes no room in the cluster.
    if (!name || owner.findMethod(name))
        return nullptr;
    PInstanceList* list = cluster.allocateInstanceList(1, s_methodDescriptor, 0);
    if (!list)
        return nullptr;
    // Built in the cluster's storage, so it must not be deleted. A null or empty entry point is
    // accepted here, but calls to such a method then yield no result.
    return new (list->m_storage) PClassCallableMethodScript(&owner, name, script, entryPoint);
}

void setDefaultScriptScheduler(PScheduler* scheduler) { s_defaultScheduler = scheduler; }

} // namespace Plinth::PScripting
