/*
 * Keeps a cell's type, payload and text length in step while it is built, copied, moved and freed.
 * Text longer than kInlineTextSize owns a heap block, and the same length test decides storage,
 * freeing and reading. Assignments release the old payload first, because assignText and the two
 * transfer helpers overwrite the union without freeing it.
 */
#include "game/sql/DbValue.h"

#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Game {

DbValue::DbValue(uint32_t value) : mType(kInteger), mInteger(int64_t(value)) {}

DbValue::DbValue(double value) : mType(kReal), mReal(value) {}

DbValue::DbValue(const char* text)
{
    if (text)
        assignText(text, int32_t(strlen(text)) + 1);
}

DbValue::DbValue(const DbValue& other) { copyFrom(other); }

DbValue& DbValue::operator=(const DbValue& other)
{
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

DbValue::DbValue(DbValue&& other) noexcept { takeFrom(other); }

DbValue& DbValue::operator=(DbValue&& other) noexcept
{
    if (this != &other) {
        release();
        takeFrom(other);
    }
    return *this;
}

DbValue DbValue::fromInt64(int64_t value)
{
    DbValue cell;
    cell.mType = kInteger;
    cell.mInteger = value;
    return cell;
}

DbValue DbValue::fromText(const char* text, int32_t length)
{
    DbValue cell;
    cell.assignText(text, length);
    return cell;
}

// With the terminator counted, 15 characters give length 16 and stay in place; 16 characters give
// 17 and go to the heap. Type and length are set last, so a failed allocation leaves the cell
// null.
void DbValue::assignText(const char* text, int32_t length)
{
    if (length <= kInlineTextSize) {
        memcpy(mInline, text, size_t(length));
    } else {
        mHeap = static_cast<char*>(Plinth::allocateBytesCopy(text, size_t(length)));
        if (!mHeap)
            return;
    }
    mType = kText;
    mTextLength = length;
}

void DbValue::copyFrom(const DbValue& other)
{
    // A heap text needs a block of its own, or both cells would free the same one.
    if (other.mType == kText && other.mTextLength > kInlineTextSize) {
        assignText(other.mHeap, other.mTextLength);
        return;
    }
    mType = other.mType;
    memcpy(mInline, other.mInline, sizeof mInline);
    mTextLength = other.mTextLength;
}

void DbValue::takeFrom(DbValue& other)
{
    mType = other.mType;
    // The 16 bytes carry the heap pointer too, so the source must become null or its release would
    // free the block.
    memcpy(mInline, other.mInline, sizeof mInline);
    mTextLength = other.mTextLength;
    other.mType = kNull;
    other.mInteger = 0;
    other.mTextLength = 0;
}

void DbValue::release()
{
    // Must run before the type and length are reset, since they tell whether mHeap is live.
    if (mType == kText && mTextLength > kInlineTextSize)
        Plinth::freeBytes(mHeap);
    mType = kNull;
    mInteger = 0;
    mTextLength = 0;
}

bool DbValue::isKind(int32_t kind, const char* wanted) const
{
    if (mType == kind)
        return true;
    if (mType != kNull)
        Plinth::PError::report(Plinth::PChannel::Error, "DbValue of type %d read as %s\n", mType, wanted);
    return false;
}

int64_t DbValue::getInt64() const { return isKind(kInteger, "integer") ? mInteger : 0; }

double DbValue::getReal() const { return isKind(kReal, "real") ? mReal : 0.0; }

const char* DbValue::getText() const
{
    if (!isKind(kText, "text"))
        return "";
    return mTextLength <= kInlineTextSize ? mInline : mHeap;
}

} // namespace Vornak::Game
