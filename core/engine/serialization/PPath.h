#pragma once
// Path texts, UTF-8 throughout. The canonical form of normalisePath uses '/' (a leading "\\\\" and
// a following "?\\" stay as written), decodes %XX escapes, turns '|' into ':', has no "//", "/./",
// leading "./" or trailing '/', and folds ".." segments into the segment before them.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"
#include "engine/core/containers/PStringBuilder.h"
#include "engine/core/text/PUtf8.h"

namespace Plinth::PSerialization {

// `output` holds at least as many bytes as `source` with its terminator; the result is never
// longer. PE_NULL_POINTER for a null argument, PE_CORRUPT_DATA when an absolute path climbs above
// its root.
PResult normalisePath(const char* source, char* output);
PResult normalisePathToString(const char* text, PString& out);
// directory + "/" + name, normalised; either part may be null (not both).
PResult joinPath(const char* name, const char* directory, PString& out);
// The text before the last separator, or the whole path when it has none.
PResult directoryOf(const char* path, PString& out);
// The text before the last '.', or the whole text.
PResult stripExtension(const char* text, PString& out);
// A path without ':' gets the current folder and '\\' in front ('.' when the folder cannot be
// read); others are copied as they are. PE_NULL_POINTER for a null path.
PResult absolutePath(const char* path, PString& out);
// Every %NAME% replaced by the value of the environment variable NAME; other text is copied.
// PE_NULL_POINTER for a null text, PE_CORRUPT_DATA for a '%' without its closing '%' or a name of
// 4096 characters or more, the lookup's code for a variable that cannot be read (PE_INVALID_ARGUMENT
// when unset, PE_INSUFFICIENT_DATA for a value of 4096 bytes or more), PE_OUT_OF_MEMORY. `out`
// changes only on success.
PResult expandEnvironmentPath(const char* text, PString& out);
// The builder's text as an owned copy (the empty string for a builder without text).
PResult assignFromBuilder(const PStringBuilder& builder, PString& out);

using Plinth::lastSeparator;
// The earlier of the first '/' and the first '\\', or null.
const char* firstSeparator(const char* path);
// The first character that is neither separator.
const char* skipSeparators(const char* path);

// The path of `name` as seen from the directory of the file `base`; segments match ignoring case.
PString relativePath(const char* name, const char* base);
PString relativeToDirectory(const char* directory, const char* name);

using Plinth::utf8ToUtf16;

// The root directory text that the program sets and the audio module reads; not copied.
void setRootPath(const char* path);
const char* getRootPath();

} // namespace Plinth::PSerialization
