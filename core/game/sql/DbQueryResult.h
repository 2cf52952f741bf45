#pragma once
// The outcome of a query: its result code, the rows of the last statement that ran (one cell per
// column, in column order) and that statement's column names, and the database it ran against.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbValue.h"

namespace Vornak::Game {

using DbRow = Plinth::PSharray<DbValue>;
using DbRows = Plinth::PSharray<DbRow>;
using DbColumnNames = Plinth::PArray<Plinth::PString>;

// What the application's database descriptor gives a query: the working file's path.
class DbDescriptor {
public:
    virtual const char* getDatabasePath() const = 0;

protected:
    ~DbDescriptor() = default;
};

class DbQueryResult : public Plinth::PMemoryBase {
public:
    static constexpr int32_t kNoColumn = -1;

    explicit DbQueryResult(const DbDescriptor* database = nullptr) : mDatabase(database) {}

    // The first column of that name (exact byte comparison); kNoColumn when none has it.
    int32_t getColumnIndex(const char* name) const;
    // An index outside the rows or columns answers a null cell.
    const DbValue& getValueAt(uint32_t row, int32_t column) const;
    const DbValue& getValue(uint32_t row, const char* columnName) const;
    const DbValue& getValue(const DbRow& row, const char* columnName) const;
    // Appends a copy; PE_OUT_OF_MEMORY when the rows cannot grow.
    Plinth::PResult appendRow(const DbRow& row);

    uint32_t getRowCount() const { return mRows.getCount(); }
    const DbDescriptor* getDatabase() const { return mDatabase; }

    Plinth::PResult mResult = Plinth::PE_OK;
    DbRows mRows;
    DbColumnNames mColumnNames;

private:
    const DbDescriptor* mDatabase;
};

} // namespace Vornak::Game
