#pragma once
// A bank brings sound data into the event system: an event project, a sound bank held in
// memory, or a sound bank streamed from a file of the media folder. Banks arrive in asset clusters
// and register while their cluster is fixed up (on the main thread, once the audio interface has
// started); code may also set one up by hand and register it. Events are taken from the event
// bank by index or name. Main thread only.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace FMOD {
class EventProject;
class Sound;
} // namespace FMOD

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PAudio {

class PAudioEvent;

enum class PAudioBankFileType : uint32_t {
    EventProject = 0,
    SoundBank = 1,
    StreamedSoundBank = 2,
    NotSetUp = 0xFFFFFFFF,
};

class PAudioBankBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAudioBankBase);
};

// The stored set-up (the reflected members) and what registration made of it.
class PAudioBankFMOD : public PAudioBankBase {
public:
    PLINTH_REFLECTED_CLASS(PAudioBankFMOD);

    PAudioBankFMOD() = default;
    // A copy takes the set-up only: it is unregistered, so nothing is released twice.
    PAudioBankFMOD(const PAudioBankFMOD& other);
    PAudioBankFMOD& operator=(const PAudioBankFMOD& other);
    ~PAudioBankFMOD() = default;

    // The stored members, hidden from scripts.
    static void reflectRegister();

    uint32_t m_fileType = uint32_t(PAudioBankFileType::NotSetUp);
    // For sound banks the name the event project knows the sound bank by.
    PString m_name;
    // Type 2: the text after its last '/' or '\\' names the stream file in the media folder.
    PString m_streamPath;
    // Type 0 or 1; with a type 1 bank opened in place the library reads from it while it is registered.
    PArray<uint8_t> m_data;
    // Type 0: the project loaded from m_data, owned. Type 2: the event bank's, borrowed.
    FMOD::EventProject* m_project = nullptr;
    // Type 1: one sound; type 2: one per stream instance. Owned.
    PArray<FMOD::Sound*> m_sounds;
};

class PAudioBank : public PAudioBankFMOD {
public:
    PLINTH_REFLECTED_CLASS(PAudioBank);

    PAudioBank() = default;
    // The names are rebuilt at registration, so a copy starts without them.
    PAudioBank(const PAudioBank& other) : PAudioBankFMOD(other) {}
    PAudioBank& operator=(const PAudioBank& other);
    // Unregisters first.
    ~PAudioBank();

    // PE_RESOURCE_UNAVAILABLE when already set up; PE_INVALID_ARGUMENT for a type other than 0 or 1.
    PResult setupFromMemory(const char* name, const PArray<uint8_t>& data, uint32_t fileType);
    // PE_RESOURCE_UNAVAILABLE when already set up; PE_NULL_POINTER for a null argument.
    PResult setupStream(const char* streamPath, const char* name);
    // A stream bank plays the events of that bank's project. PE_NULL_POINTER for null.
    PResult setEventBank(const PAudioBank* eventBank);

    // Loads the bank into the event system and, on success, rebuilds m_eventNames. A stream bank
    // opens as many stream instances as the named event's wave bank allows (4 without a name, a
    // project, or a wave bank). PE_NOT_INITIALISED without an event system; PE_WRONG_TYPE for an
    // unknown type; PE_FILE_NOT_FOUND for a missing stream file; PE_UNKNOWN_ERROR for any other
    // refusal. A failed load keeps what it made, for unregisterBank to release.
    PResult registerBank(const char* eventName);
    // Releases the project or sounds; the set-up stays, so the bank can register again.
    // PE_NOT_INITIALISED without an event system; PE_WRONG_TYPE when there is nothing to release.
    PResult unregisterBank();

    // Fill the handle with an instance of the project's event (the library never reads from disk
    // for it): PE_NOT_INITIALISED for a bank not set up, PE_WRONG_TYPE for a bank that is not an
    // event project, PE_FILE_NOT_FOUND when the event's sound bank is not loaded, PE_CORRUPT_DATA
    // for an event whose data is damaged, PE_NOT_FOUND for an unknown event, PE_UNKNOWN_ERROR for
    // other refusals. PE_OK with the handle untouched when every instance is in use.
    PResult getEventByIndex(int32_t index, PAudioEvent& event) const;
    PResult getEventByName(const char* name, PAudioEvent& event) const;
    // 0 without a project.
    int32_t getNumEvents() const;
    // PE_WRONG_TYPE unless an event project; PE_UNKNOWN_ERROR when the project refuses.
    PResult stopAllEvents();

    uint32_t getFileType() const { return m_fileType; }
    const char* getName() const { return m_name.getText(); }

    static void reflectRegister();
    // Registers every loaded bank, in list order; the first failure ends the walk and is answered.
    // Off the main thread the walk is deferred there.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // Entry i names the event of project index i ("" when it cannot be read).
    PArray<PString> m_eventNames;

private:
    PResult load(const char* eventName);
    PResult loadProject();
    PResult loadSoundBank();
    PResult loadStreams(const char* eventName);
    void rebuildEventNames();
    // PE_OK for a registered event project; else what a lookup answers.
    PResult checkEventProject() const;
};

} // namespace Plinth::PAudio
