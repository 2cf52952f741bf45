#pragma once
// Plays one event of a bank at its entity's position. The emitter makes its own event handles
// and frees those (after giving their instance back), never a handle that came from a cluster;
// it does not own its bank. Its owner updates it once a frame, before the audio interface.
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PComponent.h"

namespace Plinth::PAudio {

class PAudioBank;
class PAudioEvent;

class PAudioEmitterComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PAudioEmitterComponent);

    PAudioEmitterComponent();
    // Gives back and frees a handle of its own.
    virtual ~PAudioEmitterComponent();
    // A copy shares the bank and the handle, which stays its original's to free.
    PAudioEmitterComponent(const PAudioEmitterComponent& other);
    PAudioEmitterComponent& operator=(const PAudioEmitterComponent& other);

    // Only stores the bank: no reselection, no list rebuild.
    void setAudioBank(PAudioBank* bank) { m_audioBank = bank; }
    PAudioBank* getAudioBank() const { return m_audioBank; }
    PAudioEvent* getEvent() const { return m_audioEvent; }

    // PE_NOT_INITIALISED without a handle or event; else as the handle's operation.
    PResult play();
    PResult stop();
    PResult pause();
    PResult resume();
    PResult setVolume(float volume);
    bool isPlaying() const;
    // PE_NOT_INITIALISED without a handle; else as the handle's playOneShot.
    PResult playOneShot();

    // Places the held event at the entity's translation with zero velocity (its orientation
    // stays). PE_NOT_INITIALISED without a handle, entity or world matrix; a refused placement is
    // reported and answers PE_OK.
    PResult update();
    // Stops and gives back the held event; the emitter is left without handle and with name "".
    void releaseEvent();
    // Gives back the held event and takes a new handle on the bank's event of that index (empty
    // when the lookup fails). Requires a bank.
    void selectEventByIndex(int32_t index);
    void selectEventByName(const char* name);
    // Selects the event m_audioEventName names; a name the bank lacks picks the project's only
    // event (name "event"), or with several lets the held event go.
    void selectEvent();
    // "" followed by the bank's event names; without a bank empty, and the name "".
    void rebuildEventNameList();
    // The list again, the held event let go, and a new selection.
    void refresh();

    static void reflectRegister();

    PAudioBank* m_audioBank = nullptr;
    PAudioEvent* m_audioEvent = nullptr;
    PString m_audioEventName;
    PArray<PString> m_audioEventNameList;

private:
    // Stops and gives back the held instance; the handle keeps its name.
    void releaseHeldInstance();
    // Frees the handle when it is the emitter's own; the emitter then holds none.
    void dropHandle();
    // Gives back the held instance and holds a new empty handle of its own: that handle, or null
    // without a bank to fill it from.
    PAudioEvent* takeNewHandle();
    PResult onHeldEvent(PResult (PAudioEvent::*operation)());

    // Whether m_audioEvent was made by this emitter (a cluster's handle is its cluster's).
    bool m_ownsAudioEvent = false;
};

} // namespace Plinth::PAudio
