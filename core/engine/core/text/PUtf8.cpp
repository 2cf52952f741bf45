/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Towards UTF-16, the decoder rejects
 * broken and overlong sequences, and its caller rejects surrogates and values that are too large.
 * Both directions stop at the first bad input and keep what they have already produced.
 */
#include "engine/core/text/PUtf8.h"

namespace Plinth {

namespace {

// Decodes one UTF-8 sequence; false for a malformed one.
bool decodeUtf8(const unsigned char*& text, uint32_t& codePoint)
{
    const unsigned char lead = *text;
    int continuation;
    uint32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        ++text;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return false;
    }
    for (int i = 1; i <= continuation; ++i) {
        // The terminator fails this test too, so a sequence cut off by the end of the text is
        // never read past it.
        if ((text[i] & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    text += continuation + 1;
    return codePoint >= minimum;
}

void appendUtf8(uint32_t codePoint, std::string& out)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
        return;
    }
    if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
    } else {
        if (codePoint < 0x10000) {
            out += char(0xE0 | (codePoint >> 12));
        } else {
            out += char(0xF0 | (codePoint >> 18));
            out += char(0x80 | ((codePoint >> 12) & 0x3F));
        }
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
    }
    out += char(0x80 | (codePoint & 0x3F));
}

} // namespace

int32_t utf8ToUtf16(const char* text, char16_t* begin, char16_t* end)
{
    if (!text || !begin || end <= begin)
        return 0;
    const unsigned char* source = reinterpret_cast<const unsigned char*>(text);
    char16_t* out = begin;
    bool complete = true;
    while (*source) {
        uint32_t codePoint;
        if (!decodeUtf8(source, codePoint) || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            complete = false;
            break;
        }
        if (codePoint < 0x10000) {
            if (end - out < 1) {
                complete = false;
                break;
            }
            *out++ = char16_t(codePoint);
        } else {
            // A pair is written whole or not at all.
            if (end - out < 2) {
                complete = false;
                break;
            }
            *out++ = char16_t(((codePoint - 0x10000) >> 10) + 0xD800);
            *out++ = char16_t((codePoint & 0x3FF) | 0xDC00);
        }
    }
    // Text that exactly fills the range gets no terminator and still counts as complete.
    if (out < end)
        *out++ = 0;
    const int32_t written = int32_t(out - begin);
    // The range holds at least one unit, so even a failure at the first byte writes the terminator
    // and returns -1, never 0.
    return complete ? written : -written;
}

bool utf16ToUtf8(const char16_t* text, std::string& out)
{
    for (; text && *text; ++text) {
        uint32_t codePoint = *text;
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
            return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            // A high surrogate at the end of the text is followed by the terminator and fails
            // here.
            if (text[1] < 0xDC00 || text[1] > 0xDFFF)
                return false;
            ++text;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*text - 0xDC00);
        }
        appendUtf8(codePoint, out);
    }
    return true;
}

} // namespace Plinth
