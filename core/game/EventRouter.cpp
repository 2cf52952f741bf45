/*
 * Keeps names and sources in two parallel arrays in which one index stands for one event type.
 * Lookup, creation and posting meet in getSource, which searches first and creates and enters a
 * source only on a miss. The two post functions then ask the translation registry for the entry
 * that raises the event on that source.
 */
#include "game/EventRouter.h"

namespace Vornak::Game {

uint32_t EventRouter::findIndex(const char* name) const
{
    const uint32_t count = mNames.getCount();
    for (uint32_t index = 0; index < count; ++index) {
        if (mNames[index] == name)
            return index;
    }
    // A miss gives the count, which is never a valid index; callers test for it with index <
    // count.
    return count;
}

Event::BatchSourceBase* EventRouter::createSourceByName(const char* name, Event::PendingDispatchQueue* queue)
{
    const GameEventTranslationBase* translation = GameEventTranslationBase::findTranslation(name);
    return translation ? translation->createBatchSource(queue) : nullptr;
}

Event::BatchSourceBase* EventRouter::getSource(const char* name)
{
    const uint32_t index = findIndex(name);
    const uint32_t count = mNames.getCount();
    if (index < count)
        return mSources[index];
    Event::BatchSourceBase* source = createSourceByName(name, mQueue);
    if (!source)
        return nullptr;
    // Both arrays grow before either is written. If names grow from 3 to 4 but sources cannot,
    // names shrink back to 3 and the new source is deleted, so the indices keep matching.
    if (mNames.resize(count + 1) != Plinth::PE_OK || mSources.resize(count + 1) != Plinth::PE_OK) {
        mNames.resize(count);
        delete source;
        return nullptr;
    }
    // Only the pointer is kept, so the name text must outlive this entry.
    mNames[count] = name;
    mSources[count] = source;
    return source;
}

Plinth::PResult EventRouter::postEvent(const GameEvent& event)
{
    const char* name = event.getName();
    Event::BatchSourceBase* source = getSource(name);
    const GameEventTranslationBase* translation = source ? GameEventTranslationBase::findTranslation(name) : nullptr;
    return translation ? translation->raise(source, &event) : Plinth::PE_NOT_FOUND;
}

Plinth::PResult EventRouter::postDefaultByName(const Plinth::PString& name)
{
    const char* text = name.getText();
    Event::BatchSourceBase* source = text ? getSource(text) : nullptr;
    const GameEventTranslationBase* translation = source ? GameEventTranslationBase::findTranslation(text) : nullptr;
    return translation ? translation->raiseDefault(source, &name) : Plinth::PE_NOT_FOUND;
}

void EventRouter::clear()
{
    // The arrays hold plain pointers, so the sources must be deleted before the arrays are
    // destroyed.
    for (uint32_t index = 0; index < mSources.getCount(); ++index)
        delete mSources[index];
    mSources.destroy();
    mNames.destroy();
}

} // namespace Vornak::Game
