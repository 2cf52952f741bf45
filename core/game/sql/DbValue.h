#pragma once
// One typed cell of a query: a parameter value or a result cell. 32 bytes: the kind, an 8-byte
// payload, and the text length. Text of at most 16 bytes (terminator included) lives in a
// 16-byte buffer that begins at the payload, so short names and single cells need no heap block.
#include <cstdint>

#include "engine/core/memory/PMemory.h"

namespace Vornak::Game {

class DbValue : public Plinth::PMemoryBase {
public:
    // SQLite's fundamental type codes; 4 (blob) is never produced or accepted.
    static constexpr int32_t kInteger = 1;
    static constexpr int32_t kReal = 2;
    static constexpr int32_t kText = 3;
    static constexpr int32_t kNull = 5;
    // Bytes of text (terminator included) that stay in place.
    static constexpr int32_t kInlineTextSize = 16;

    DbValue() = default;
    // Zero-extended: the 32-bit value is taken as unsigned.
    explicit DbValue(uint32_t value);
    explicit DbValue(double value);
    // A null text makes a null cell; a text whose heap block cannot be had too.
    explicit DbValue(const char* text);
    DbValue(const DbValue& other);
    DbValue& operator=(const DbValue& other);
    // Takes the other's payload, a heap text included, and leaves the other null.
    DbValue(DbValue&& other) noexcept;
    DbValue& operator=(DbValue&& other) noexcept;
    ~DbValue() { release(); }

    static DbValue fromInt64(int64_t value);
    // `length` counts the terminator, which `text[length - 1]` must hold.
    static DbValue fromText(const char* text, int32_t length);

    int32_t getType() const { return mType; }
    // Bytes of the text including its terminator; 0 for the other kinds.
    int32_t getTextLength() const { return mType == kText ? mTextLength : 0; }
    bool isNull() const { return mType == kNull; }
    bool holdsTextInPlace() const { return mType == kText && mTextLength <= kInlineTextSize; }

    // A cell of another kind answers the kind's empty value (0, 0.0, ""), never another kind's
    // payload; the mismatch is reported unless the cell is null, which is empty in every kind.
    int64_t getInt64() const;
    double getReal() const;
    const char* getText() const;

private:
    // Expects a null cell; leaves it null when the heap block cannot be had.
    void assignText(const char* text, int32_t length);
    void release();
    void copyFrom(const DbValue& other);
    void takeFrom(DbValue& other);
    bool isKind(int32_t kind, const char* wanted) const;

    int32_t mType = kNull;
    union {
        int64_t mInteger = 0;
        double mReal;
        char mInline[kInlineTextSize];
        char* mHeap;
    };
    int32_t mTextLength = 0;
};

static_assert(sizeof(DbValue) == 32, "a cell keeps the 32-byte layout");

} // namespace Vornak::Game
