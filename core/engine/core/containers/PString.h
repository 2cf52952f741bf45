#pragma once
// The engine's string: one word holding the address of NUL-terminated text. Bit 0 set marks
// borrowed text (a literal, or text inside loaded data), which is never freed; owned text is
// allocated with alignment 2 so that bit 0 of its address is clear. A word of 0 is the empty string.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PString : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PString);

    static constexpr uintptr_t kBorrowed = 1;

    PString() : m_text(0) {}
    // Copies are owned (empty when the copy cannot be allocated).
    PString(const PString& other);
    PString& operator=(const PString& other);
    ~PString();

    // Copies the text into a new owned block and frees the old text when it was owned; null
    // empties the string. PE_OUT_OF_MEMORY leaves the string unchanged.
    PResult set(const char* text);
    // printf-style formatting into a new owned copy, cut after 16,383 characters; the old text
    // is released. Out of memory leaves `out` empty.
    static PString& format(PString& out, const char* pattern, ...) __attribute__((format(printf, 2, 3)));
    // Null for the empty string.
    const char* getText() const { return reinterpret_cast<const char*>(m_text & ~kBorrowed); }
    bool isBorrowed() const { return (m_text & kBorrowed) != 0; }
    // Equal to the same text, or when both are null; whether the text is borrowed plays no part.
    bool operator==(const char* text) const;

    // The string borrows the given text, which must outlive it (null empties it);
    // PE_INVALID_ARGUMENT for text at an odd address, which the borrowed bit could not mark.
    PResult borrow(const char* text);

    // The reflected "m_buffer" array: the text with its terminator, 0 elements without text.
    uint32_t getElementCount() const;
    void* getElementsFromReflection() const { return const_cast<char*>(getText()); }
    // As borrow; the count plays no part.
    PResult setElementsFromReflection(void* elements, int32_t) { return borrow(static_cast<const char*>(elements)); }

    // The "PString" class's registration hook.
    static void reflectRegister();

    uintptr_t m_text;

private:
    void releaseText();
};

} // namespace Plinth
