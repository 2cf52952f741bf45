/*
 * Starts, steers and ends the FMOD event system through one process-wide object. initialize copies
 * the memory routines into s_callbacks, installs forwarders to them, stores the media path and
 * hands over to startUp, which creates the event system, fits it to the sound driver, initialises
 * it and places listener 0. Later calls for updates, listeners, reverb and categories test
 * m_eventSystem before they reach the library. shutdown releases the sounds first and the event
 * system second. The routines in s_callbacks must keep working until then, because the library
 * frees its memory through them.
 */
#include "engine/audio/PAudioInterface.h"

#include <cstring>

#include "engine/audio/PAudioFmod_local.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/scene/PWorldUpAxis.h"

namespace Plinth::PAudio {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_interfaceBaseDescriptor, PCompiledClassDescriptor<PAudioInterfaceBase>("PAudioInterfaceBase"));
// This descriptor and the next name their C++ base as the second type argument, so a changed base
// class in the header has to be changed here too.
PLINTH_CLASS_DESCRIPTOR(s_interfaceFmodDescriptor,
                        PCompiledClassDescriptor<PAudioInterfaceFMOD, PAudioInterfaceBase>("PAudioInterfaceFMOD"));
PLINTH_CLASS_DESCRIPTOR(s_interfaceDescriptor,
                        PCompiledClassDescriptor<PAudioInterface, PAudioInterfaceFMOD>("PAudioInterface"));

namespace {

// The first version whose event system offers every call the module makes.
constexpr unsigned int kMinimumVersion = 0x00044450;
constexpr int kChannelCount = 64;
constexpr FMOD_INITFLAGS kInitFlags = 0x3000009A;
// Drivers whose name holds this want the library to mix at 48 kHz in float, linearly resampled.
constexpr const char* kFloatMixDriver = "SigmaTel";
constexpr int kDriverNameSize = 256;
// A block's size is kept in front of it, one alignment step before the address handed out.
constexpr size_t kSizeHeader = 16;

// The callbacks in force, read by the forwarding routines from the library's threads.
PAudioMemoryCallbacks s_callbacks;

// The three forwarders turn the library's FMOD_MEMORY_TYPE into the uint32_t of
// PAudioMemoryCallbacks, which keeps that header free of library types. They call their target
// without a null test; initialize installs a forwarder only when the matching entry is set.
void* forwardAllocate(unsigned int size, FMOD_MEMORY_TYPE type, const char* source)
{
    return s_callbacks.m_allocate(size, uint32_t(type), source);
}

void* forwardReallocate(void* block, unsigned int size, FMOD_MEMORY_TYPE type, const char* source)
{
    return s_callbacks.m_reallocate(block, size, uint32_t(type), source);
}

void forwardFree(void* block, FMOD_MEMORY_TYPE type, const char* source)
{
    s_callbacks.m_free(block, uint32_t(type), source);
}

void* heapAllocate(uint32_t size, uint32_t, const char*)
{
    // A request for 100 bytes takes 116 from the heap: the size fills the first 4, the next 12 are
    // padding, and the library gets the address 16 bytes in. The full 16 keep the alignment the
    // heap gave the block, up to 16 bytes.
    auto* block = static_cast<unsigned char*>(allocate(size + kSizeHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<uint32_t*>(block) = size;
    return block + kSizeHeader;
}

void heapFree(void* block, uint32_t, const char*)
{
    // Null is sorted out before the step back, since 16 bytes before null is an address deallocate
    // could not recognise as null.
    if (block)
        deallocate(static_cast<unsigned char*>(block) - kSizeHeader);
}

// A block that cannot grow keeps its old storage: the library still owns it.
void* heapReallocate(void* block, uint32_t size, uint32_t type, const char* source)
{
    if (!block)
        return heapAllocate(size, type, source);
    // Comes after the null test, so a null block with size 0 still allocates and gets a block that
    // is nothing but its header.
    if (size == 0) {
        heapFree(block, type, source);
        return nullptr;
    }
    void* fresh = heapAllocate(size, type, source);
    if (!fresh)
        return nullptr;
    // The smaller of the two sizes is copied: growing from 100 to 300 bytes copies 100, shrinking
    // from 300 to 100 copies 100 as well. Copying the new size when growing would read past the
    // old block.
    const uint32_t oldSize = *reinterpret_cast<const uint32_t*>(static_cast<unsigned char*>(block) - kSizeHeader);
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    heapFree(block, type, source);
    return fresh;
}

// The three work only as a set: heapFree and heapReallocate step back to a header that
// heapAllocate alone writes, so a block from another allocator must not reach them.
constexpr PAudioMemoryCallbacks kHeapCallbacks = {&heapAllocate, &heapReallocate, &heapFree};

// The main reverb turned off: no room, no reflections, no reverb.
constexpr FMOD_REVERB_PROPERTIES kReverbOff = {
    0,     -1,      1.0f,   -10000, -10000, 0,    1.0f, 1.0f, 1.0f, -2602,
    0.007f, 200,    0.011f, 0.25f,  0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33F,
};

FMOD_VECTOR toFmod(const Vector3& v) { return {v.getX(), v.getY(), v.getZ()}; }

// Null for a null vector: the library then keeps that attribute.
struct PFmodVectorArgument {
    // Holds the converted vector itself, and get() points into this object. It must therefore
    // outlive the library call, which is why setListener3DAttributes keeps its four in named
    // locals.
    explicit PFmodVectorArgument(const Vector3* v) : m_value(v ? toFmod(*v) : FMOD_VECTOR{}), m_given(v != nullptr) {}
    const FMOD_VECTOR* get() const { return m_given ? &m_value : nullptr; }

    FMOD_VECTOR m_value;
    bool m_given;
};

} // namespace

PAudioInterface& PAudioInterface::GetInstance()
{
    // Built on the first call and destroyed at program exit, where the destructor runs shutdown;
    // if the owner has already shut down, m_eventSystem is null and nothing is left to do.
    static PAudioInterface s_instance;
    return s_instance;
}

PAudioInterface::~PAudioInterface() { shutdown(); }

const PAudioMemoryCallbacks& PAudioInterface::defaultCallbacks() { return kHeapCallbacks; }

PResult PAudioInterface::initialize(const PAudioMemoryCallbacks& callbacks, const char* mediaPath)
{
    // The reference can't be null, so this overload never picks the engine-heap routines. A struct
    // with three null entries is a different request from a null pointer: it leaves memory to the
    // library's own routines.
    return initialize(mediaPath, &callbacks);
}

PResult PAudioInterface::initialize(const char* mediaPath, const PAudioMemoryCallbacks* callbacks)
{
    if (!callbacks) {
        m_defaultCallbacks = kHeapCallbacks;
        callbacks = &m_defaultCallbacks;
    }
    // Copied by value, so the caller's struct may go after the call, and copied before the
    // forwarders are installed, because they read it as soon as the library allocates.
    s_callbacks = *callbacks;
    if (FMOD_Memory_Initialize(nullptr, 0, s_callbacks.m_allocate ? &forwardAllocate : nullptr,
                               s_callbacks.m_reallocate ? &forwardReallocate : nullptr,
                               s_callbacks.m_free ? &forwardFree : nullptr, FMOD_MEMORY_ALL) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    m_mediaPath.set(mediaPath);
    return startUp();
}

PResult PAudioInterface::startUp()
{
    // The memory routines have to be in place by now, as creating the event system already
    // allocates.
    if (FMOD_EventSystem_Create(&m_eventSystem) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    FMOD::System* system = nullptr;
    if (m_eventSystem->getSystemObject(&system) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    unsigned int version = 0;
    if (system->getVersion(&version) != FMOD_OK || version < kMinimumVersion)
        return PE_UNKNOWN_ERROR;
    int driverCount = 0;
    if (system->getNumDrivers(&driverCount) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    // Without a sound driver the library runs on its silent output, so the start succeeds and
    // events can still be played and queried.
    if (driverCount == 0) {
        if (system->setOutput(FMOD_OUTPUTTYPE_NOSOUND) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
    } else {
        // Speaker mode, buffer size and mix format are settled before init, since the library
        // takes these settings only while it is not yet initialised.
        FMOD_CAPS caps = 0;
        FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
        if (system->getDriverCaps(0, &caps, nullptr, &speakerMode) != FMOD_OK ||
            system->setSpeakerMode(speakerMode) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
        // Emulated hardware gets a longer buffer: 10 blocks of 1024 samples are 10240 samples,
        // about 213 ms at 48 kHz. That guards against gaps at the price of latency.
        if ((caps & FMOD_CAPS_HARDWARE_EMULATED) && system->setDSPBufferSize(1024, 10) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
        char name[kDriverNameSize] = {};
        if (system->getDriverInfo(0, name, kDriverNameSize, nullptr) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
        if (std::strstr(name, kFloatMixDriver) &&
            system->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, FMOD_DSP_RESAMPLER_LINEAR) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
    }
    FMOD_RESULT result = m_eventSystem->init(kChannelCount, kInitFlags, nullptr, 0);
    // Only this one error earns a second attempt; another failure falls through to the test below
    // with result unchanged.
    if (result == FMOD_ERR_OUTPUT_CREATEBUFFER) {
        // The speaker mode the driver reported has no output buffer: stereo always has one.
        if (system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
        result = m_eventSystem->init(kChannelCount, kInitFlags, nullptr, 0);
    }
    // The tests stop at the first failure, so the media path and listener count are set only on an
    // initialised event system.
    if (result != FMOD_OK || m_eventSystem->setMediaPath(m_mediaPath.getText()) != FMOD_OK ||
        m_eventSystem->set3DNumListeners(1) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    // Listener 0 starts at rest at the origin, facing +Y with +Z up in a Z-up world, otherwise
    // facing +Z with +Y up. Both pairs are perpendicular unit vectors, as the library requires.
    const bool zUp = isWorldZUp();
    const FMOD_VECTOR origin = {0.0f, 0.0f, 0.0f};
    const FMOD_VECTOR forward = zUp ? FMOD_VECTOR{0.0f, 1.0f, 0.0f} : FMOD_VECTOR{0.0f, 0.0f, 1.0f};
    const FMOD_VECTOR up = zUp ? FMOD_VECTOR{0.0f, 0.0f, 1.0f} : FMOD_VECTOR{0.0f, 1.0f, 0.0f};
    return toResult(m_eventSystem->set3DListenerAttributes(0, &origin, &origin, &forward, &up));
}

PResult PAudioInterface::shutdown()
{
    if (!m_eventSystem)
        return PE_OK;
    FMOD::System* system = nullptr;
    FMOD::SoundGroup* master = nullptr;
    int soundCount = 0;
    if (m_eventSystem->getSystemObject(&system) != FMOD_OK || system->getMasterSoundGroup(&master) != FMOD_OK ||
        master->getNumSounds(&soundCount) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    // The banks' sounds go even when their banks were never unregistered.
    for (int i = soundCount - 1; i >= 0; --i) {
        // The walk runs from the last index to 0 because a released sound leaves the group.
        // Counting up, with three sounds, releasing index 0 would move the others to 0 and 1, and
        // index 1 would then skip one.
        FMOD::Sound* sound = nullptr;
        if (master->getSound(i, &sound) == FMOD_OK)
            sound->release();
    }
    if (m_eventSystem->release() != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    // Cleared only after a successful release: isInitialised and the guards of the other methods
    // rely on this pointer, and a failed shutdown can be tried again.
    m_eventSystem = nullptr;
    return PE_OK;
}

PResult PAudioInterface::update()
{
    if (!m_eventSystem)
        return PE_NOT_INITIALISED;
    return toResult(m_eventSystem->update());
}

PResult PAudioInterface::setNumListeners(int32_t count)
{
    if (!m_eventSystem)
        return PE_NOT_INITIALISED;
    return toResult(m_eventSystem->set3DNumListeners(count));
}

PResult PAudioInterface::setListener3DAttributes(const Vector3* position, const Vector3* velocity,
                                                 const Vector3* forward, const Vector3* up, int32_t listener)
{
    if (!m_eventSystem)
        return PE_NOT_INITIALISED;
    const PFmodVectorArgument p(position), v(velocity), f(forward), u(up);
    return toResult(m_eventSystem->set3DListenerAttributes(listener, p.get(), v.get(), f.get(), u.get()));
}

PResult PAudioInterface::setReverbPreset(int32_t presetIndex)
{
    if (!m_eventSystem)
        return PE_NOT_INITIALISED;
    FMOD_REVERB_PROPERTIES properties = {};
    // A failed lookup is told apart from a refused setting: the first gives PE_NOT_FOUND, the
    // second PE_UNKNOWN_ERROR.
    if (m_eventSystem->getReverbPresetByIndex(presetIndex, &properties, nullptr) != FMOD_OK)
        return PE_NOT_FOUND;
    return toResult(m_eventSystem->setReverbProperties(&properties));
}

PResult PAudioInterface::setAmbientReverbPreset(const char* presetName)
{
    if (!m_eventSystem)
        return PE_NOT_INITIALISED;
    // Naming a preset afterwards does not undo this, because the named branch sets the ambient
    // properties; setReverbPreset is the call that sets the main reverb again.
    if (!presetName)
        return toResult(m_eventSystem->setReverbProperties(&kReverbOff));
    FMOD_REVERB_PROPERTIES properties = {};
    if (m_eventSystem->getReverbPreset(presetName, &properties, nullptr) != FMOD_OK)
        return PE_NOT_FOUND;
    return toResult(m_eventSystem->setReverbAmbientProperties(&properties));
}

namespace {

// Null without an event system or when the lookup fails.
FMOD::EventCategory* findCategory(FMOD::EventSystem* eventSystem, int32_t index)
{
    FMOD::EventCategory* category = nullptr;
    if (!eventSystem || eventSystem->getCategoryByIndex(index, &category) != FMOD_OK)
        return nullptr;
    return category;
}

// What the category answers is not examined: only a failed lookup is.
template <class Operation>
PResult onCategory(FMOD::EventSystem* eventSystem, int32_t index, Operation operation)
{
    // Tested here although findCategory tests it too, because its null answer could not tell a
    // missing event system from an unknown category.
    if (!eventSystem)
        return PE_NOT_INITIALISED;
    FMOD::EventCategory* category = findCategory(eventSystem, index);
    if (!category)
        return PE_UNKNOWN_ERROR;
    operation(*category);
    return PE_OK;
}

} // namespace

bool PAudioInterface::getCategoryPaused(int32_t categoryIndex) const
{
    // Preset to the answer for a failed lookup, which a caller can't tell from a category that is
    // not paused.
    bool paused = false;
    if (FMOD::EventCategory* category = findCategory(m_eventSystem, categoryIndex))
        category->getPaused(&paused);
    return paused;
}

float PAudioInterface::getCategoryVolume(int32_t categoryIndex) const
{
    float volume = 0.0f;
    if (FMOD::EventCategory* category = findCategory(m_eventSystem, categoryIndex))
        category->getVolume(&volume);
    return volume;
}

PResult PAudioInterface::setCategoryPaused(bool paused, int32_t categoryIndex)
{
    return onCategory(m_eventSystem, categoryIndex, [paused](FMOD::EventCategory& c) { c.setPaused(paused); });
}

PResult PAudioInterface::setCategoryVolume(float volume, int32_t categoryIndex)
{
    return onCategory(m_eventSystem, categoryIndex, [volume](FMOD::EventCategory& c) { c.setVolume(volume); });
}

PResult PAudioInterface::stopCategoryEvents(int32_t categoryIndex)
{
    return onCategory(m_eventSystem, categoryIndex, [](FMOD::EventCategory& c) { c.stopAllEvents(); });
}

PResult PAudioInterface::stopAllEvents()
{
    if (!m_eventSystem)
        return PE_OK;
    int projectCount = 0;
    m_eventSystem->getNumProjects(&projectCount);
    // A project that can't be fetched is passed over and the rest are still stopped. The argument
    // true cuts events off without their fade-out.
    for (int i = 0; i < projectCount; ++i) {
        FMOD::EventProject* project = nullptr;
        if (m_eventSystem->getProjectByIndex(i, &project) == FMOD_OK && project)
            project->stopAllEvents(true);
    }
    return PE_OK;
}

void PAudioInterface::reflectRegister()
{
    // Binds the per-frame calls for scripts; initialize and shutdown are not bound here, so the
    // library's lifetime stays with native code.
    PClassDescriptor& descriptor = s_interfaceDescriptor;
    bindStaticFunction<"GetInstance", &PAudioInterface::GetInstance>(descriptor);
    bindMethod<"setNumListeners", &PAudioInterface::setNumListeners>(descriptor);
    bindMethod<"setListener3DAttributes", &PAudioInterface::setListener3DAttributes>(descriptor);
    bindMethod<"update", &PAudioInterface::update>(descriptor);
}

} // namespace Plinth::PAudio
