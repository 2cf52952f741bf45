/*
 * Threads the static class tables into one singly linked list and registers their rows in list
 * order.
 */
#include "engine/core/reflection/PClassRegistration.h"

namespace Plinth {

namespace {

// Constant-initialised, so tables may link themselves in from any static initialiser.
constinit PStaticClassTable* s_firstTable = nullptr;

} // namespace

PStaticClassTable::PStaticClassTable(std::span<const PClassRegistration> rows) : m_rows(rows)
{
    PStaticClassTable** link = &s_firstTable;
    // Appending at the tail keeps build order.
    while (*link)
        link = &(*link)->m_next;
    *link = this;
}

PStaticClassTable::~PStaticClassTable()
{
    // Walking the links instead of the tables lets the first table be removed like the others.
    for (PStaticClassTable** link = &s_firstTable; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
}

void PStaticClassTable::registerAll()
{
    for (const PStaticClassTable* table = s_firstTable; table; table = table->m_next)
        registerClasses(table->m_rows);
}

} // namespace Plinth
