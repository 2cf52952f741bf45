/*
 * Keeps the utility objects in one list threaded through the objects themselves, so linking needs
 * no allocation: the constructor inserts, the destructor unlinks.
 */
#include "engine/core/PUtility.h"

#include <cstring>

namespace Plinth {

namespace {

// Constant-initialised, so utility objects may link themselves in from any static initialiser.
constinit PUtility* s_firstUtility = nullptr;

} // namespace

PUtility::PUtility(const char* name, uint32_t priority) : m_next(nullptr), m_name(name), m_priority(priority)
{
    // Walking the links rather than the objects makes the head no special case.
    PUtility** link = &s_firstUtility;
    // Stops at the first priority that is not lower: with 10 and 255 listed, a new 255 goes
    // between them.
    while (*link && (*link)->m_priority < priority)
        link = &(*link)->m_next;
    m_next = *link;
    *link = this;
}

PUtility::~PUtility()
{
    for (PUtility** link = &s_firstUtility; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
}

PResult PUtility::initialize() { return PE_OK; }

PResult PUtility::terminate() { return PE_OK; }

PUtility* PUtility::getFirst() { return s_firstUtility; }

PUtility* PUtility::find(const char* name)
{
    for (PUtility* utility = s_firstUtility; utility; utility = utility->m_next) {
        if (std::strcmp(utility->m_name, name) == 0)
            return utility;
    }
    return nullptr;
}

} // namespace Plinth
