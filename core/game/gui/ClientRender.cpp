/*
 * Threads clients into a singly linked list whose head the context holds, so leaving it means
 * walking from the head to find the predecessor.
 */
#include "game/gui/ClientRender.h"

#include "game/gui/GuiContext.h"

namespace Vornak::Gui {

ClientRender::~ClientRender()
{
    removeFromContext();
}

void ClientRender::addToContext(GuiContext& context)
{
    removeFromContext();
    mNext = context.getFirstClient();
    mContext = &context;
    context.setFirstClient(this);
}

void ClientRender::removeFromContext()
{
    if (!mContext)
        return;
    ClientRender* previous = nullptr;
    for (ClientRender* client = mContext->getFirstClient(); client; previous = client, client = client->getNext()) {
        if (client != this)
            continue;
        if (previous)
            previous->mNext = mNext;
        else
            mContext->setFirstClient(mNext);
        break;
    }
    mNext = nullptr;
    // The null context marks it as unlisted, which makes a repeated removal harmless.
    mContext = nullptr;
}

} // namespace Vornak::Gui
