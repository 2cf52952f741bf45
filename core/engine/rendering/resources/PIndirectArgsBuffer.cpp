/*
 * Holds back an argument buffer's destruction while recorded commands still count as pending.
 */
#include "engine/rendering/resources/PIndirectArgsBuffer.h"

#include "engine/core/threads/PThread.h"

namespace Plinth::PRendering {

PIndirectArgsBuffer::~PIndirectArgsBuffer()
{
    while (getPendingUseCount() > 0)
        PThread::sleep(1);
}

} // namespace Plinth::PRendering
