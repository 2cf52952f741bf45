#pragma once
// The bindings between the semantic names that shaders give their vertex inputs ("POSITION",
// "TEXCOORD0") and the render data types that name vertex streams: a fixed table of 54 internal
// bindings, and user bindings added at run time that take precedence over it. The user list is
// not locked: bindings are made, dropped and looked up on the loading thread or at start-up.
#include <cstdint>
#include <span>

namespace Plinth::PGeometry {
class PRenderDataType;
}

namespace Plinth::PRendering {

struct PSemanticBinding {
    const char* m_semantic;
    // The name of the bound render data type.
    const char* m_renderDataType;
};

// The internal table, in lookup order.
std::span<const PSemanticBinding> getInternalSemanticBindings();

// One user binding; it joins the process-wide list, newest first, while it exists.
class PUserSemanticBinding {
public:
    // The name is not copied and may be null.
    PUserSemanticBinding(const char* name, const PGeometry::PRenderDataType* type);
    ~PUserSemanticBinding();
    PUserSemanticBinding(const PUserSemanticBinding&) = delete;
    PUserSemanticBinding& operator=(const PUserSemanticBinding&) = delete;

    static PUserSemanticBinding* getFirst();

    PUserSemanticBinding* m_next;
    const char* m_name;
    const PGeometry::PRenderDataType* m_type;
};

// User bindings by exact name first, then the table ignoring ASCII case; null when none matches.
const PGeometry::PRenderDataType* findRenderDataTypeBySemantic(const char* name);
const PGeometry::PRenderDataType* findUserRenderDataTypeBySemantic(const char* name);
// The first name bound to the type, user bindings first; a user binding of the type without a name
// ends the user search and sends the lookup to the table.
const char* findSemanticByRenderDataType(const PGeometry::PRenderDataType* type);
const char* findUserSemanticByRenderDataType(const PGeometry::PRenderDataType* type);

// Both lists on the dump channel; the user list only when asked.
void dumpSemanticBindings(bool withUserBindings);
void dumpUserSemanticBindings();

// The number after the leading letters of a semantic name ("TEXCOORD3" gives 3); 0 without one.
int32_t semanticIndex(const char* name);

} // namespace Plinth::PRendering
