/*
 * Turns bank data into FMOD objects and answers event lookups from them. A bank is set up first,
 * by hand or through its reflected members; registerBank then sends it through load to the loader
 * that m_fileType selects. The loaders fill m_project or m_sounds, and unregisterBank, which
 * assignment and destruction also run, works from those same members to release what was made.
 * Lookups pass checkEventProject, ask m_project, and let lookupResult put the found instance into
 * the caller's handle. An event project has to be registered before setEventBank can hand its
 * project to a stream bank.
 */
#include "engine/audio/PAudioBank.h"

#include <cstdio>
#include <cstring>

#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioFmod_local.h"
#include "engine/audio/PAudioInterface.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PMainThreadFixups.h"

namespace Plinth::PAudio {

PLINTH_CLASS_DESCRIPTOR(s_bankBaseDescriptor, PCompiledClassDescriptor<PAudioBankBase>("PAudioBankBase"));
PLINTH_CLASS_DESCRIPTOR(s_bankFmodDescriptor, PCompiledClassDescriptor<PAudioBankFMOD, PAudioBankBase>("PAudioBankFMOD"));
PLINTH_CLASS_DESCRIPTOR(s_bankDescriptor, PCompiledClassDescriptor<PAudioBank, PAudioBankFMOD>("PAudioBank"));

namespace {

using Type = PAudioBankFileType;

// Stream banks open this many instances unless the event they serve says otherwise.
constexpr int kDefaultStreamInstances = 4;
constexpr int kStreamPathSize = 1024;

// Sound bank opening modes, from the cheapest: in place and compressed, a compressed copy, a
// decoded copy; and the mode of a streamed file.
constexpr FMOD_MODE kInPlace = 0x10000240;
constexpr FMOD_MODE kCompressedCopy = 0xA40;
constexpr FMOD_MODE kDecodedCopy = 0x840;
constexpr FMOD_MODE kStream = 0x80;


PAudioInterface& audio() { return PAudioInterface::GetInstance(); }

// The text after the last '/' or '\\'; the whole path without either.
const char* fileNamePart(const char* path)
{
    // The later of the two separators wins, so "sounds/pc\\voice.fsb" gives "voice.fsb". A path
    // that ends in a separator gives "".
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last ? last + 1 : path;
}

// Describes an FSB to createSound. The length is the byte count of a bank held in memory;
// loadStreams passes 0 because FMOD then opens a file by name. Naming the sound type spares FMOD
// from trying its other codecs.
FMOD_CREATESOUNDEXINFO soundBankInfo(uint32_t length)
{
    FMOD_CREATESOUNDEXINFO info = {};
    info.size = sizeof(info);
    info.length = length;
    info.suggestedSoundType = FMOD_SOUND_TYPE_FSB;
    return info;
}

// Shared ending of both event lookups. The handle changes only for FMOD_OK, so after any other
// result the caller still has what the handle held before.
PResult lookupResult(FMOD_RESULT result, FMOD::Event* event, PAudioEvent& handle)
{
    switch (result) {
    case FMOD_OK:
        return handle.assignEvent(event);
    case FMOD_ERR_BANK_UNLOADED:
        return PE_FILE_NOT_FOUND;
    case FMOD_ERR_EVENT_WAVE_RANGE:
        return PE_CORRUPT_DATA;
    case FMOD_ERR_EVENT_NOTFOUND:
        return PE_NOT_FOUND;
    case FMOD_ERR_EVENT_FAILED:
        // No instance was handed out: the handle stays as it was.
        return PE_OK;
    default:
        return PE_UNKNOWN_ERROR;
    }
}

} // namespace

PAudioBankFMOD::PAudioBankFMOD(const PAudioBankFMOD& other)
    : m_fileType(other.m_fileType), m_name(other.m_name), m_streamPath(other.m_streamPath), m_data(other.m_data)
{
}

// Leaves m_project and m_sounds of this object alone; PAudioBank's operator= releases and clears
// them before it calls this.
PAudioBankFMOD& PAudioBankFMOD::operator=(const PAudioBankFMOD& other)
{
    m_fileType = other.m_fileType;
    m_name = other.m_name;
    m_streamPath = other.m_streamPath;
    m_data = other.m_data;
    return *this;
}

PAudioBank& PAudioBank::operator=(const PAudioBank& other)
{
    // Without this test a self-assignment would unregister the bank and drop its event names.
    if (this == &other)
        return *this;
    // What this bank registered is its own to release; the copy starts unregistered.
    unregisterBank();
    // unregisterBank keeps m_project on its early returns, for instance for a bank not set up that
    // was given an event bank; it must not carry over into the new set-up.
    m_project = nullptr;
    m_sounds.destroy();
    m_eventNames.destroy();
    PAudioBankFMOD::operator=(other);
    return *this;
}

// The base destructor releases neither project nor sounds. Doing it here also comes before m_data
// is destroyed, which a sound opened in place still reads.
PAudioBank::~PAudioBank() { unregisterBank(); }

PResult PAudioBank::setupFromMemory(const char* name, const PArray<uint8_t>& data, uint32_t fileType)
{
    // A set-up is accepted once: nothing here or in unregisterBank puts the type back to NotSetUp.
    // Each refusal comes before the first write, so a refused call changes nothing.
    if (m_fileType != uint32_t(Type::NotSetUp))
        return PE_RESOURCE_UNAVAILABLE;
    if (fileType != uint32_t(Type::EventProject) && fileType != uint32_t(Type::SoundBank))
        return PE_INVALID_ARGUMENT;
    m_data = data;
    m_fileType = fileType;
    m_name.set(name);
    m_streamPath.set(nullptr);
    return PE_OK;
}

PResult PAudioBank::setupStream(const char* streamPath, const char* name)
{
    if (m_fileType != uint32_t(Type::NotSetUp))
        return PE_RESOURCE_UNAVAILABLE;
    if (!streamPath || !name)
        return PE_NULL_POINTER;
    m_name.set(name);
    m_streamPath.set(streamPath);
    m_fileType = uint32_t(Type::StreamedSoundBank);
    // A stream is read from its file, so no bank data is kept in memory.
    m_data.destroy();
    return PE_OK;
}

PResult PAudioBank::setEventBank(const PAudioBank* eventBank)
{
    if (!eventBank)
        return PE_NULL_POINTER;
    // Reads the project pointer once and does not follow later changes. Call it after the event
    // bank has registered, or null is stored and loadStreams falls back to its default count. The
    // event bank must also stay registered until this bank has been registered, since loadStreams
    // and rebuildEventNames call into the project.
    m_project = eventBank->m_project;
    return PE_OK;
}

PResult PAudioBank::registerBank(const char* eventName)
{
    // The names are rebuilt after the load because they are read from m_project, which loadProject
    // has only just filled.
    const PResult result = load(eventName);
    if (result == PE_OK)
        rebuildEventNames();
    return result;
}

PResult PAudioBank::load(const char* eventName)
{
    // Tested before the loaders run, as they use m_eventSystem without a check of their own.
    if (!audio().isInitialised())
        return PE_NOT_INITIALISED;
    switch (Type(m_fileType)) {
    case Type::EventProject:
        return loadProject();
    case Type::SoundBank:
        return loadSoundBank();
    case Type::StreamedSoundBank:
        return loadStreams(eventName);
    default:
        return PE_WRONG_TYPE;
    }
}

PResult PAudioBank::loadProject()
{
    if (m_data.getCount() == 0)
        return PE_UNKNOWN_ERROR;
    FMOD_EVENT_LOADINFO info = {};
    info.size = sizeof(info);
    // A non-zero length tells FMOD that the first argument of load is the data itself and not a
    // file name, which is why an empty m_data is refused above.
    info.loadFromMemoryLength = m_data.getCount();
    FMOD::EventSystem* eventSystem = audio().m_eventSystem;
    if (eventSystem->load(reinterpret_cast<const char*>(m_data.getElements()), &info, &m_project) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    if (!m_project)
        return PE_OK;
    int groupCount = 0;
    m_project->getNumGroups(&groupCount);
    for (int i = 0; i < groupCount; ++i) {
        FMOD::EventGroup* group = nullptr;
        // Sample data is requested without blocking, so PE_OK means the loads were started, not
        // that they have finished. unregisterBank waits for them when it frees the data.
        if (m_project->getGroupByIndex(i, true, &group) == FMOD_OK && group &&
            group->loadEventData(FMOD_EVENT_RESOURCE_SAMPLES, FMOD_EVENT_NONBLOCKING) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult PAudioBank::loadSoundBank()
{
    FMOD::System* system = nullptr;
    if (audio().m_eventSystem->getSystemObject(&system) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    FMOD_CREATESOUNDEXINFO info = soundBankInfo(m_data.getCount());
    if (m_sounds.getCount() != 1 && m_sounds.resizeDiscardingContents(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // A reference into the array, so createSound writes straight into the slot that unregisterBank
    // releases. The sound is therefore not lost when preloadFSB refuses it below.
    FMOD::Sound*& sound = m_sounds[0];
    const char* data = reinterpret_cast<const char*>(m_data.getElements());
    FMOD_RESULT result = system->createSound(data, kInPlace, &info, &sound);
    // FMOD answers this when it cannot use the data where it lies, and a compressed copy is tried
    // next. Any other failure goes straight to the decoded copy. For example, a refusal to point
    // followed by a successful compressed copy frees m_data, skips the next block and goes on to
    // preloadFSB.
    if (result == FMOD_ERR_MEMORY_CANTPOINT) {
        result = system->createSound(data, kCompressedCopy, &info, &sound);
        // The sound now has its own copy, so the source bytes can go. After a successful in-place
        // open they must stay, because the sound reads from them.
        if (result == FMOD_OK)
            m_data.destroy();
    }
    if (result != FMOD_OK) {
        result = system->createSound(data, kDecodedCopy, &info, &sound);
        if (result == FMOD_OK)
            m_data.destroy();
        PError::report(PChannel::Warning, "FMOD(R) - Uncompressing bank \"%s\" into memory! \n", m_name.getText());
        if (result != FMOD_OK)
            return PE_UNKNOWN_ERROR;
    }
    // Ties the sound to the name by which the project refers to its bank. Instance 0 matches the
    // index unregisterBank passes to unloadFSB for the single sound.
    return toResult(audio().m_eventSystem->preloadFSB(m_name.getText(), 0, sound, false));
}

PResult PAudioBank::loadStreams(const char* eventName)
{
    FMOD::EventSystem* eventSystem = audio().m_eventSystem;
    FMOD::System* system = nullptr;
    if (eventSystem->getSystemObject(&system) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    FMOD_CREATESOUNDEXINFO info = soundBankInfo(0);
    int instanceCount = kDefaultStreamInstances;
    // Both are needed to ask the project how many streams the event may use. With either missing,
    // four instances are opened.
    if (m_project && eventName) {
        FMOD::Event* event = nullptr;
        if (m_project->getEvent(eventName, FMOD_EVENT_INFOONLY, &event) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
        FMOD_EVENT_INFO eventInfo = {};
        if (event->getInfo(nullptr, nullptr, &eventInfo) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
        // An event that uses no wave bank says nothing about its streams: the default stands.
        if (eventInfo.maxWaveBanks > 0) {
            // The first getInfo had no array to fill and only told how many wave banks there are.
            // The array is sized from that count and the second call fills it.
            PArray<FMOD_EVENT_WAVEBANKINFO> waveBanks;
            if (waveBanks.resizeDiscardingContents(uint32_t(eventInfo.maxWaveBanks)) != PE_OK)
                return PE_OUT_OF_MEMORY;
            eventInfo.waveBankInfo = waveBanks.getElements();
            if (event->getInfo(nullptr, nullptr, &eventInfo) != FMOD_OK)
                return PE_UNKNOWN_ERROR;
            // Only the first wave bank counts: with two banks that allow 8 and 2 streams, eight
            // instances are opened, with indices 0 to 7.
            instanceCount = waveBanks[0].maxStreams;
        }
    }
    if (m_sounds.getCount() != uint32_t(instanceCount) &&
        m_sounds.resizeDiscardingContents(uint32_t(instanceCount)) != PE_OK)
        return PE_OUT_OF_MEMORY;
    char path[kStreamPathSize];
    const char* mediaPath = audio().m_mediaPath.getText();
    const char* streamPath = m_streamPath.getText();
    // The two parts are joined without a separator, so the media path has to bring its own:
    // "media/" and "c:\\work\\music.fsb" give "media/music.fsb". A result over 1023 characters is
    // cut off. A null text counts as empty.
    std::snprintf(path, sizeof(path), "%s%s", mediaPath ? mediaPath : "", streamPath ? fileNamePart(streamPath) : "");
    for (int i = 0; i < instanceCount; ++i) {
        // Each instance gets a sound of its own, because one FMOD stream can play only once at a
        // time. An error ends the loop and leaves the earlier instances preloaded.
        const FMOD_RESULT result = system->createSound(path, kStream, &info, &m_sounds[i]);
        if (result == FMOD_ERR_FILE_NOTFOUND)
            return PE_FILE_NOT_FOUND;
        if (result != FMOD_OK || eventSystem->preloadFSB(m_name.getText(), i, m_sounds[i], false) != FMOD_OK)
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

void PAudioBank::rebuildEventNames()
{
    // The count is 0 without a project, so the loop below never touches a null m_project.
    const int32_t count = getNumEvents();
    m_eventNames.destroy();
    if (m_eventNames.resize(uint32_t(count)) != PE_OK)
        return;
    for (int32_t i = 0; i < count; ++i) {
        // An entry that cannot be read still keeps its place, so position i stays the project
        // index i. The emitter depends on this when it turns a found name into an index for
        // getEventByIndex. FMOD_EVENT_INFOONLY asks for information without taking a playable
        // instance.
        FMOD::Event* event = nullptr;
        char* name = nullptr;
        if (m_project->getEventByProjectID(i, FMOD_EVENT_INFOONLY, &event) == FMOD_OK && event &&
            event->getInfo(nullptr, &name, nullptr) == FMOD_OK)
            m_eventNames[i].set(name);
    }
}

PResult PAudioBank::unregisterBank()
{
    FMOD::EventSystem* eventSystem = audio().m_eventSystem;
    if (!eventSystem)
        return PE_NOT_INITIALISED;
    switch (Type(m_fileType)) {
    case Type::EventProject: {
        if (!m_project)
            return PE_WRONG_TYPE;
        int groupCount = 0;
        m_project->getNumGroups(&groupCount);
        for (int i = 0; i < groupCount; ++i) {
            FMOD::EventGroup* group = nullptr;
            // The true makes FMOD wait for sample loads still running from loadProject before it
            // frees their data.
            if (m_project->getGroupByIndex(i, true, &group) == FMOD_OK && group)
                group->freeEventData(nullptr, true);
        }
        if (m_project->release() != FMOD_OK)
            return PE_UNKNOWN_ERROR;
        break;
    }
    case Type::SoundBank:
    case Type::StreamedSoundBank:
        for (uint32_t i = 0; i < m_sounds.getCount(); ++i) {
            if (!m_sounds[i])
                return PE_WRONG_TYPE;
            // The event system has to let go of the bank before its sound is released, or it would
            // still refer to a freed sound.
            if (eventSystem->unloadFSB(m_name.getText(), int(i)) != FMOD_OK || m_sounds[i]->release() != FMOD_OK)
                return PE_UNKNOWN_ERROR;
        }
        break;
    default:
        return PE_WRONG_TYPE;
    }
    // Also clears the project borrowed by a stream bank, so setEventBank is needed again before an
    // event name can decide the instance count.
    m_project = nullptr;
    m_sounds.destroy();
    return PE_OK;
}

PResult PAudioBank::checkEventProject() const
{
    if (m_fileType == uint32_t(Type::NotSetUp))
        return PE_NOT_INITIALISED;
    if (m_fileType != uint32_t(Type::EventProject))
        return PE_WRONG_TYPE;
    // Set up but not registered: there is no project to ask.
    return m_project ? PE_OK : PE_NOT_INITIALISED;
}

PResult PAudioBank::getEventByIndex(int32_t index, PAudioEvent& event) const
{
    // PE_OK is zero, so the branch is taken for every refusal and m_project is known to be set
    // after it.
    if (const PResult result = checkEventProject())
        return result;
    FMOD::Event* found = nullptr;
    const FMOD_RESULT result = m_project->getEventByProjectID(index, FMOD_EVENT_ERROR_ON_DISKACCESS, &found);
    return lookupResult(result, found, event);
}

PResult PAudioBank::getEventByName(const char* name, PAudioEvent& event) const
{
    if (const PResult result = checkEventProject())
        return result;
    FMOD::Event* found = nullptr;
    const FMOD_RESULT result = m_project->getEvent(name, FMOD_EVENT_ERROR_ON_DISKACCESS, &found);
    return lookupResult(result, found, event);
}

int32_t PAudioBank::getNumEvents() const
{
    int count = 0;
    // A failed query also gives 0, so 0 does not prove that the project has no events.
    if (!m_project || m_project->getNumEvents(&count) != FMOD_OK)
        return 0;
    return count;
}

PResult PAudioBank::stopAllEvents()
{
    // The type is tested before the project because a stream bank can hold a borrowed project,
    // whose events are not its own to stop.
    if (m_fileType != uint32_t(Type::EventProject))
        return PE_WRONG_TYPE;
    if (!m_project)
        return PE_NOT_INITIALISED;
    // The true stops the events at once, without their fade-out.
    return toResult(m_project->stopAllEvents(true));
}

PResult PAudioBank::reflectFixupInstance(PInstanceList& instanceList)
{
    if (deferFixupToMainThread(instanceList, s_bankDescriptor))
        return PE_OK;
    return instanceList.forEachLiveObject([](void* object) {
        // The list hands out untyped pointers to PBase, so the cast goes through PBase to reach
        // the right address of the bank.
        auto* bank = static_cast<PAudioBank*>(static_cast<PBase*>(object));
        // With no event name, a stream bank registered here opens the default four instances.
        return bank->registerBank(nullptr);
    });
}

// Binds the four set-up members only. m_project and m_sounds are made by registration at run time
// and stay unbound.
void PAudioBankFMOD::reflectRegister()
{
    constexpr uint32_t kStored = PClassDataMember::HiddenFromScripts | PClassDataMember::ReadOnlyForScripts;
    PClassDescriptor& stored = s_bankFmodDescriptor;
    getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>");
    bindMember<"m_fileType", &PAudioBankFMOD::m_fileType>(stored, kStored);
    bindMember<"m_name", &PAudioBankFMOD::m_name>(stored, kStored);
    bindMember<"m_streamPath", &PAudioBankFMOD::m_streamPath>(stored, kStored);
    bindMember<"m_data", &PAudioBankFMOD::m_data>(stored, kStored);
}

// Scripts may register and unregister a bank and read its event names; the set-up methods are not
// bound, so they cannot set one up.
void PAudioBank::reflectRegister()
{
    PClassDescriptor& descriptor = s_bankDescriptor;
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    bindMember<"m_eventNames", &PAudioBank::m_eventNames>(descriptor, PClassDataMember::ReadOnlyForScripts);
    bindMethod<"registerBank", &PAudioBank::registerBank>(descriptor);
    bindMethod<"unregisterBank", &PAudioBank::unregisterBank>(descriptor);
}

} // namespace Plinth::PAudio
