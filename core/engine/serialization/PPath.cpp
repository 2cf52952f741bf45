/*
 * Edits path texts: cleans them up, joins and cuts them, expands environment variables and
 * expresses one path relative to another. normalisePath() does the central work in the caller's
 * buffer, first decoding characters, then collapsing separators, then folding parent segments.
 * Joining and relative paths pass their input through it, while cutting, expanding and
 * absolutePath() leave the spelling alone. Temporary texts live in ScratchText, whose get() must
 * be tested for null before use.
 */
#include "engine/serialization/PPath.h"

#include <cstring>

#include "engine/core/PEngine.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization {

namespace {

const char* g_rootPath = nullptr;

// Room for one variable's name and, separately, for its value, each with its terminator.
constexpr uint32_t kEnvironmentTextSize = 4096;
constexpr uint32_t kCurrentDirectorySize = 1024;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Changes A to Z alone, whatever the locale; other bytes compare exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Working text: short texts on the stack, longer ones on the heap (null when that fails).
class ScratchText {
public:
    explicit ScratchText(size_t size)
        : m_text(size <= sizeof m_local ? m_local : static_cast<char*>(allocateBytes(size)))
    {
    }
    ~ScratchText()
    {
        // The pointer itself tells who owns the memory: anything but the local buffer came from
        // the heap.
        if (m_text != m_local)
            freeBytes(m_text);
    }
    // A copy would point into the other object's local buffer or free the same heap block twice.
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;

    char* get() const { return m_text; }

private:
    char m_local[512];
    char* m_text;
};

// A NUL-terminated text edited in place; it only ever shrinks.
struct TextEdit {
    char* text;
    size_t length;

    // The extra byte moves the terminator along. The erased range must lie within the text, or the
    // size passed to memmove would wrap.
    void erase(size_t at, size_t count)
    {
        memmove(text + at, text + at + count, length - at - count + 1);
        length -= count;
    }
    bool startsWith(size_t at, const char* pattern) const
    {
        const size_t size = strlen(pattern);
        return at + size <= length && memcmp(text + at, pattern, size) == 0;
    }
    // "/.." forming a whole segment at `at`.
    bool isParentSegment(size_t at) const
    {
        // The character after the dots decides: "/..x" is an ordinary name and is left alone.
        return startsWith(at, "/..") && (at + 3 == length || text[at + 3] == '/');
    }
};

// The index stays put after an erase, so "///" and "/././" shrink to a single separator. The
// second pass cannot bring back a doubled separator, because it leaves one slash where "/./"
// stood.
void collapseSeparators(TextEdit& path)
{
    for (size_t i = 0; i < path.length;) {
        if (path.startsWith(i, "//"))
            path.erase(i, 1);
        else
            ++i;
    }
    for (size_t i = 0; i < path.length;) {
        if (path.startsWith(i, "/./"))
            path.erase(i, 2);
        else
            ++i;
    }
}

// Folds every "/.." of the path proper (from `first`) into the segment before it.
PResult foldParentSegments(TextEdit& path, size_t first, bool absolute)
{
    for (size_t i = first; i < path.length;) {
        if (!path.isParentSegment(i)) {
            ++i;
            continue;
        }
        // Walks back to the start of the segment before "/..", but never past `first`, so a drive
        // or scheme in front is not folded away.
        size_t start = i;
        while (start > first && path.text[start - 1] != '/')
            --start;
        if (absolute) {
            // Nothing is left to climb out of, as in "c:/../x".
            if (start == first)
                return PE_CORRUPT_DATA;
            // Removes the segment, the slash before it and the "/..": in "c:/a/../b" five
            // characters go from position 2, leaving "c:/b". The scan resumes at that position,
            // since another "/.." may now stand there.
            path.erase(start - 1, i + 3 - (start - 1));
            i = start - 1;
            continue;
        }
        // A relative path keeps the parent segments it starts with.
        if (i == first || (i - start == 2 && path.startsWith(start, ".."))) {
            // Steps over the kept segment: in "../../a" the second ".." has only a kept ".."
            // before it.
            i += 3;
            continue;
        }
        if (start == first) {
            // The first segment has no slash before it, so the one after "/.." goes instead. Thus
            // "a/../b" becomes "b" and not "/b", and "a/.." becomes empty.
            const size_t end = i + 3 < path.length ? i + 4 : i + 3;
            path.erase(first, end - first);
            i = first;
        } else {
            path.erase(start - 1, i + 3 - (start - 1));
            i = start - 1;
        }
    }
    return PE_OK;
}

PResult concatenate(PStringBuilder& joined, const char* first, const char* separator, const char* second)
{
    if (joined.append(first) != PE_OK || joined.append(separator) != PE_OK || joined.append(second) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return PE_OK;
}

PResult assignPrefix(PString& out, const char* text, size_t length)
{
    ScratchText copy(length + 1);
    if (!copy.get())
        return PE_OUT_OF_MEMORY;
    memcpy(copy.get(), text, length);
    copy.get()[length] = 0;
    return out.set(copy.get());
}

// The length of the segment starting at `text` and whether a separator ends it.
size_t segmentLength(const char* text, bool& separated)
{
    size_t length = 0;
    while (text[length] && !isSeparator(text[length]))
        ++length;
    separated = text[length] != 0;
    return length;
}

} // namespace

// The result is never longer than the source, so strlen(source) + 1 bytes of output are enough.
// After an error the output holds a partly edited text.
PResult normalisePath(const char* source, char* output)
{
    if (!source || !output)
        return PE_NULL_POINTER;
    // A network prefix stays exactly as written.
    size_t prefix = 0;
    if (source[0] == '\\' && source[1] == '\\')
        prefix = source[2] == '?' && source[3] == '\\' ? 4 : 2;
    memcpy(output, source, prefix);

    size_t length = prefix;
    for (const char* s = source + prefix; *s; ++s) {
        char c = *s;
        if (c == '\\') {
            c = '/';
        } else if (c == '|') {
            c = ':';
        } else if (c == '%' && hexDigit(s[1]) >= 0 && hexDigit(s[2]) >= 0) {
            // "%20" becomes 2 * 16 + 0 = 32, a space. At the end of the text hexDigit() returns -1
            // for the terminator, so the condition above does not read beyond it. Decoding comes
            // before folding, so "%2E%2E" counts as a parent segment.
            c = char(hexDigit(s[1]) * 16 + hexDigit(s[2]));
            s += 2;
            // A decoded zero ends the path, which keeps the length in step with the terminated
            // text.
            if (c == 0)
                break;
        }
        output[length++] = c;
    }
    output[length] = 0;

    // The view starts behind the network prefix, whose two backslashes are thus out of reach of
    // the edits below.
    TextEdit path = {output + prefix, length - prefix};
    collapseSeparators(path);

    size_t proper = 0;
    bool absolute = false;
    if (const char* colon = static_cast<const char*>(memchr(path.text, ':', path.length))) {
        proper = size_t(colon - path.text) + 1;
        // A single character before the colon, as in "c:", makes the path absolute. With a longer
        // part in front, or no colon, it is folded as a relative path.
        absolute = proper == 2;
    }
    // This "./" has no slash before it, so collapseSeparators() does not see it.
    if (path.startsWith(proper, "./"))
        path.erase(proper, 2);
    const PResult folded = foldParentSegments(path, proper, absolute);
    if (folded != PE_OK)
        return folded;
    if (path.length > 0 && path.text[path.length - 1] == '/')
        path.erase(path.length - 1, 1);
    return PE_OK;
}

PResult normalisePathToString(const char* text, PString& out)
{
    if (!text)
        return PE_NULL_POINTER;
    ScratchText normalised(strlen(text) + 1);
    if (!normalised.get())
        return PE_OUT_OF_MEMORY;
    const PResult result = normalisePath(text, normalised.get());
    return result != PE_OK ? result : out.set(normalised.get());
}

// A directory that already ends in a separator does no harm: "a/b/" and "../c" join to
// "a/b//../c", which normalises to "a/c".
PResult joinPath(const char* name, const char* directory, PString& out)
{
    if (!name && !directory)
        return PE_NULL_POINTER;
    if (!directory)
        return normalisePathToString(name, out);
    if (!name)
        return normalisePathToString(directory, out);
    PStringBuilder joined;
    const PResult result = concatenate(joined, directory, "/", name);
    return result != PE_OK ? result : normalisePathToString(joined.getText(), out);
}

PResult directoryOf(const char* path, PString& out)
{
    if (!path)
        return PE_NULL_POINTER;
    const char* separator = lastSeparator(path);
    // The separator itself is dropped, so "a/b" gives "a"; a path without one comes back whole.
    return separator ? assignPrefix(out, path, size_t(separator - path)) : out.set(path);
}

PResult stripExtension(const char* text, PString& out)
{
    if (!text)
        return PE_NULL_POINTER;
    const char* dot = strrchr(text, '.');
    return dot ? assignPrefix(out, text, size_t(dot - text)) : out.set(text);
}

PResult absolutePath(const char* path, PString& out)
{
    if (!path)
        return PE_NULL_POINTER;
    // A colon is taken as the sign of a path that is already absolute.
    if (strchr(path, ':'))
        return out.set(path);
    char directory[kCurrentDirectorySize];
    // If the current directory cannot be had, the path is put behind "." instead of failing.
    if (getCurrentDirectory(directory, sizeof directory) != PE_OK)
        strcpy(directory, ".");
    PStringBuilder absolute;
    const PResult result = concatenate(absolute, directory, "\\", path);
    return result != PE_OK ? result : assignFromBuilder(absolute, out);
}

PResult expandEnvironmentPath(const char* text, PString& out)
{
    if (!text)
        return PE_NULL_POINTER;
    // One allocation in two halves, the variable's name first and its value behind it.
    ScratchText lookup(2 * kEnvironmentTextSize);
    if (!lookup.get())
        return PE_OUT_OF_MEMORY;
    char* name = lookup.get();
    char* value = name + kEnvironmentTextSize;
    PStringBuilder expanded;
    // Each round appends the plain text up to the next "%" and then one variable's value. Values
    // are not searched for further variables. With DATA set to "d", "%DATA%/x" becomes "d/x". An
    // unpaired "%" or a failed lookup ends the call with `out` unchanged.
    for (const char* run = text;;) {
        const char* open = strchr(run, '%');
        // Appending even nothing gives the builder its text, so that an empty result is the empty text.
        if (expanded.appendBytes(run, uint32_t(open ? size_t(open - run) : strlen(run))) != PE_OK)
            return PE_OUT_OF_MEMORY;
        if (!open)
            return assignFromBuilder(expanded, out);
        const char* close = strchr(open + 1, '%');
        if (!close)
            return PE_CORRUPT_DATA;
        const size_t nameLength = size_t(close - open - 1);
        // A name of exactly the buffer size is refused too, as its terminator would not fit.
        if (nameLength >= kEnvironmentTextSize)
            return PE_CORRUPT_DATA;
        memcpy(name, open + 1, nameLength);
        name[nameLength] = 0;
        const PResult looked = getEnvironmentVariable(name, value, kEnvironmentTextSize);
        if (looked != PE_OK)
            return looked;
        if (expanded.append(value) != PE_OK)
            return PE_OUT_OF_MEMORY;
        run = close + 1;
    }
}

PResult assignFromBuilder(const PStringBuilder& builder, PString& out) { return out.set(builder.getText()); }

const char* firstSeparator(const char* path)
{
    if (!path)
        return nullptr;
    return strpbrk(path, "/\\");
}

const char* skipSeparators(const char* path)
{
    if (!path)
        return nullptr;
    while (isSeparator(*path))
        ++path;
    return path;
}

// The base counts as a file: what follows its last separator plays no part. From "a/d/e.y",
// "a/b/c.x" is "../b/c.x": "a" is shared and "d" costs one climb. An empty string is returned when
// normalising or allocating fails.
PString relativePath(const char* name, const char* base)
{
    PString result;
    if (!name)
        return result;
    if (!base) {
        result.set(name);
        return result;
    }
    ScratchText normalName(strlen(name) + 1);
    ScratchText normalBase(strlen(base) + 1);
    if (!normalName.get() || !normalBase.get() || normalisePath(name, normalName.get()) != PE_OK ||
        normalisePath(base, normalBase.get()) != PE_OK)
        return result;
    const char* baseEnd = lastSeparator(normalBase.get());
    if (!baseEnd) {
        result.set(normalName.get());
        return result;
    }

    // Skip the leading directories that both paths share.
    const char* rest = normalName.get();
    const char* directory = normalBase.get();
    for (;;) {
        bool nameSeparated;
        bool directorySeparated;
        const size_t nameLength = segmentLength(rest, nameSeparated);
        const size_t directoryLength = segmentLength(directory, directorySeparated);
        // Stops at the base's file name and at the last segment of the name, which is therefore
        // kept: "a/b" seen from "a/b/c" is "../b".
        if (directory > baseEnd || !nameSeparated || nameLength != directoryLength)
            break;
        bool same = true;
        for (size_t i = 0; i < nameLength && same; ++i)
            same = lowerAscii(rest[i]) == lowerAscii(directory[i]);
        if (!same)
            break;
        rest = skipSeparators(rest + nameLength);
        directory = skipSeparators(directory + directoryLength);
    }

    // One "../" for every directory of the base that is left.
    size_t climbs = 0;
    // Counts the characters that begin a segment before the base's last separator. Testing for the
    // first character comes before c[-1], which could otherwise lie in front of the buffer.
    for (const char* c = directory; c < baseEnd; ++c)
        climbs += !isSeparator(*c) && (c == directory || isSeparator(c[-1]));
    const size_t restLength = strlen(rest);
    // Three bytes for each "../", then the rest and its terminator, which the last copy brings
    // along.
    ScratchText relative(climbs * 3 + restLength + 1);
    if (!relative.get())
        return result;
    for (size_t i = 0; i < climbs; ++i)
        memcpy(relative.get() + i * 3, "../", 3);
    memcpy(relative.get() + climbs * 3, rest, restLength + 1);
    result.set(relative.get());
    return result;
}

PString relativeToDirectory(const char* directory, const char* name)
{
    if (!directory)
        return relativePath(name, nullptr);
    const size_t length = strlen(directory);
    ScratchText base(length + 3);
    if (!base.get())
        return PString();
    memcpy(base.get(), directory, length);
    // relativePath() ignores the base's last segment, so a dummy one is added to make the whole
    // directory count. The three bytes include the terminator.
    memcpy(base.get() + length, "/a", 3);
    return relativePath(name, base.get());
}

// Keeps the pointer and not the text, so the caller's string must outlive its use as root.
void setRootPath(const char* path) { g_rootPath = path; }

const char* getRootPath() { return g_rootPath; }

} // namespace Plinth::PSerialization
