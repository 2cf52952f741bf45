/*
 * Passes calls on to the engine's single audio interface or, for event operations, to the handle
 * given, and keeps no state between calls. The work of its own lies in starting up: initialise
 * builds the media folder path and hands it over with the allocation routines. Those three
 * routines share one block layout, so a block from them has to be resized and freed by them as
 * well.
 */
#include "game/audio/AudioLayer.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioInterface.h"
#include "engine/core/PEngine.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PPath.h"

using Plinth::PResult;
using Plinth::PAudio::PAudioInterface;

namespace Vornak::Audio {

namespace {

constexpr const char* kAudioFolder = "harvo/media/audio/";
constexpr uint32_t kFolderTextSize = 1024;
// The block's size lives in its first word; the caller's address starts this far in.
constexpr uint32_t kBlockHeader = 16;

void* allocateBlock(uint32_t size, uint32_t, const char*)
{
    // Widened before the addition, so with a 64-bit size_t a size near the 32-bit limit cannot
    // wrap round to a tiny block.
    auto* block = static_cast<unsigned char*>(Plinth::allocate(size_t(size) + kBlockHeader));
    if (!block)
        return nullptr;
    // Stores the caller's size without the header, because reallocateBlock uses it to limit its
    // copy.
    std::memcpy(block, &size, sizeof size);
    return block + kBlockHeader;
}

void freeBlock(void* address, uint32_t, const char*)
{
    if (address)
        Plinth::deallocate(static_cast<unsigned char*>(address) - kBlockHeader);
}

void* reallocateBlock(void* address, uint32_t size, uint32_t memoryType, const char* source)
{
    // The new block comes first: if it cannot be had, null is returned and the old block stays
    // valid and the caller's. A null address makes this a plain allocation.
    void* block = allocateBlock(size, memoryType, source);
    if (!block || !address)
        return block;
    uint32_t oldSize = 0;
    std::memcpy(&oldSize, static_cast<unsigned char*>(address) - kBlockHeader, sizeof oldSize);
    // Growing from 3 bytes to 64 copies 3, and shrinking from 8 to 3 also copies 3.
    std::memcpy(block, address, std::min(oldSize, size));
    freeBlock(address, memoryType, source);
    return block;
}

// Has static lifetime, so the address given to the interface in initialise stays good for the
// whole run.
constexpr Plinth::PAudio::PAudioMemoryCallbacks kAllocationRoutines{&allocateBlock, &reallocateBlock, &freeBlock};

PAudioInterface& audio() { return PAudioInterface::GetInstance(); }

} // namespace

Plinth::PString audioRootFolder()
{
    // The initialiser zeroes the whole array, so the last byte still ends the text when strncpy
    // fills the 1023 before it.
    char folder[kFolderTextSize] = "";
    if (const char* root = Plinth::PSerialization::getRootPath())
        std::strncpy(folder, root, kFolderTextSize - 1);
    else if (Plinth::getCurrentDirectory(folder, kFolderTextSize) != Plinth::PE_OK)
        folder[0] = '\0';
    Plinth::PString normalised;
    Plinth::PString root;
    if (Plinth::PSerialization::normalisePathToString(folder, normalised) != Plinth::PE_OK || !normalised.getText() ||
        !*normalised.getText())
        root.set(kAudioFolder);
    else
        Plinth::PString::format(root, "%s/%s", normalised.getText(), kAudioFolder);
    return root;
}

const Plinth::PAudio::PAudioMemoryCallbacks& allocationRoutines() { return kAllocationRoutines; }

PResult initialise()
{
    const Plinth::PString root = audioRootFolder();
    return audio().initialize(root.getText(), &kAllocationRoutines);
}

PResult update() { return audio().update(); }

PResult shutdown() { return audio().shutdown(); }

PResult setReverbPreset(int32_t presetIndex) { return audio().setReverbPreset(presetIndex); }

PResult setAmbientReverb(const char* presetName) { return audio().setAmbientReverbPreset(presetName); }

PResult setListenerCount(int32_t count) { return audio().setNumListeners(count); }

PResult setListenerAttributes(const Vector3* position, const Vector3* velocity, const Vector3* forward,
                              const Vector3* up, int32_t listener)
{
    return audio().setListener3DAttributes(position, velocity, forward, up, listener);
}

PResult stopCategory(int32_t categoryIndex) { return audio().stopCategoryEvents(categoryIndex); }

bool getCategoryPaused(int32_t categoryIndex) { return audio().getCategoryPaused(categoryIndex); }

float getCategoryVolume(int32_t categoryIndex) { return audio().getCategoryVolume(categoryIndex); }

PResult setCategoryPaused(bool paused, int32_t categoryIndex) { return audio().setCategoryPaused(paused, categoryIndex); }

PResult setCategoryVolume(float volume, int32_t categoryIndex) { return audio().setCategoryVolume(volume, categoryIndex); }

PResult playEvent(PAudioEvent& event) { return event.play(); }

PResult stopEvent(PAudioEvent& event) { return event.stop(); }

PResult pauseEvent(PAudioEvent& event) { return event.pause(); }

PResult resumeEvent(PAudioEvent& event) { return event.resume(); }

PResult releaseEvent(PAudioEvent& event) { return event.release(); }

PResult setEventVolume(PAudioEvent& event, float volume) { return event.setVolume(volume); }

PResult setEvent3DAttributes(PAudioEvent& event, const Vector3* position, const Vector3* velocity,
                             const Vector3* orientation)
{
    return event.set3DAttributes(position, velocity, orientation);
}

PResult setEventParameter(PAudioEvent& event, int32_t parameterIndex, float value)
{
    return event.setParameterByIndex(parameterIndex, value);
}

PResult setEventParameter(PAudioEvent& event, const char* parameterName, float value)
{
    return event.setParameter(parameterName, value);
}

// Playback state plays no part: a 2-D event answers false even while it sounds.
bool isEventRunning(const PAudioEvent& event) { return event.is3D(); }

int32_t getParameterCount(const PAudioEvent& event) { return event.getNumParameters(); }

bool hasParameter(const PAudioEvent& event, const char* parameterName) { return event.hasParameter(parameterName); }

} // namespace Vornak::Audio
