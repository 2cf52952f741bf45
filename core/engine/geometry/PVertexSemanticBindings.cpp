/*
 * Translates between semantic names and render data types in both directions, using a constant
 * table and a linked list of user bindings. A user binding links itself in when constructed and
 * out when destroyed, so the list holds no storage of its own. The two general lookups try the
 * user list first and fall back to a scan of the table from the top. User names must match
 * exactly, while table names match in either case.
 */
#include "engine/geometry/PVertexSemanticBindings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/vocabulary/PRenderDataType.h"

namespace Plinth::PRendering {

namespace {

// Row order decides the reverse lookup, which returns the first row of a type: "Vertex" gives
// "POSITION", "ST" gives "TEXCOORD" and "Color" gives "SPECULAR". Names are compared whole, so
// "TEXCOORD10" matches no row.
constexpr PSemanticBinding InternalBindings[] = {
    {"POSITION", "Vertex"},
    {"VERTEX", "Vertex"},
    {"NORMAL", "Normal"},
    {"TEXCOORD", "ST"},
    {"TEXCOORD0", "ST"},
    {"TEXCOORD1", "ST"},
    {"TEXCOORD2", "ST"},
    {"TEXCOORD3", "ST"},
    {"TEXCOORD4", "ST"},
    {"TEXCOORD5", "ST"},
    {"TEXCOORD6", "ST"},
    {"TEXCOORD7", "ST"},
    {"TEXCOORD8", "ST"},
    {"TEXCOORD9", "ST"},
    {"TEX0", "ST"},
    {"TEX1", "ST"},
    {"TEX2", "ST"},
    {"TEX3", "ST"},
    {"TEX4", "ST"},
    {"TEX5", "ST"},
    {"TEX6", "ST"},
    {"TEX7", "ST"},
    {"TEX8", "ST"},
    {"TEX9", "ST"},
    {"UV", "ST"},
    {"FACE", "ST"},
    {"SPECULAR", "Color"},
    {"COLOR", "Color"},
    {"COLOR0", "Color"},
    {"COLOR1", "Color"},
    {"COLORRGB", "Color"},
    {"TANGENT", "Tangent"},
    {"BINORMAL", "Binormal"},
    {"BITANGENT", "Binormal"},
    {"WEIGHT", "SkinWeights"},
    {"JOINT", "SkinIndices"},
    {"BIND_SHAPE_POSITION", "SkinnableVertex"},
    {"BIND_SHAPE_NORMAL", "SkinnableNormal"},
    {"JOINTS_AND_WEIGHTS", "SkinWeights"},
    {"ATTR0", "Vertex"},
    {"ATTR1", "SkinWeights"},
    {"ATTR2", "Normal"},
    {"ATTR3", "Color"},
    {"ATTR4", "Color"},
    {"ATTR7", "SkinIndices"},
    {"ATTR14", "Tangent"},
    {"ATTR15", "Binormal"},
    {"TEXTANGENT", "Tangent"},
    {"TEXBINORMAL", "Binormal"},
    {"TEXBITANGENT", "Binormal"},
    {"WPOS", "ScreenVertex"},
    {"HPOS", "ScreenVertex"},
    {"BLENDWEIGHTS", "SkinWeights"},
    {"BLENDINDICES", "SkinIndices"},
};

// Null before any constructor runs, so bindings with static storage can join from any source file
// during start-up.
PUserSemanticBinding* s_firstUserBinding = nullptr;

// The table holds type names, so a row is resolved afresh at each use, against the types known at
// that moment.
const PGeometry::PRenderDataType* typeOf(const PSemanticBinding& binding)
{
    return PGeometry::PRenderDataType::findStaticType(binding.m_renderDataType);
}

// Passing null for a %s argument is undefined, hence the substitute text.
const char* nameOrNull(const char* text) { return text ? text : "(null)"; }

void dumpUserLines()
{
    int32_t number = 0;
    for (const PUserSemanticBinding* binding = s_firstUserBinding; binding; binding = binding->m_next)
        PError::report(PChannel::Detail, "%03d: %s binds to type %s\n", number++, nameOrNull(binding->m_name),
                       binding->m_type ? nameOrNull(binding->m_type->getName()) : "(null)");
}

} // namespace

std::span<const PSemanticBinding> getInternalSemanticBindings() { return InternalBindings; }

// The old head is saved in m_next before this object takes its place. A later binding of the same
// name therefore hides an earlier one until it is destroyed.
PUserSemanticBinding::PUserSemanticBinding(const char* name, const PGeometry::PRenderDataType* type)
    : m_next(s_firstUserBinding), m_name(name), m_type(type)
{
    s_firstUserBinding = this;
}

PUserSemanticBinding::~PUserSemanticBinding()
{
    // Walks the links rather than the nodes, so the head needs no case of its own and bindings may
    // go in any order. With C, B, A in the list, destroying B points C's link at A.
    for (PUserSemanticBinding** link = &s_firstUserBinding; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            return;
        }
    }
}

PUserSemanticBinding* PUserSemanticBinding::getFirst() { return s_firstUserBinding; }

const PGeometry::PRenderDataType* findUserRenderDataTypeBySemantic(const char* name)
{
    if (!name)
        return nullptr;
    for (const PUserSemanticBinding* binding = s_firstUserBinding; binding; binding = binding->m_next) {
        // The first name match ends the search even if its type is null;
        // findRenderDataTypeBySemantic then goes on to the table.
        if (binding->m_name && strcmp(binding->m_name, name) == 0)
            return binding->m_type;
    }
    return nullptr;
}

const PGeometry::PRenderDataType* findRenderDataTypeBySemantic(const char* name)
{
    if (!name)
        return nullptr;
    if (const PGeometry::PRenderDataType* type = findUserRenderDataTypeBySemantic(name))
        return type;
    for (const PSemanticBinding& binding : InternalBindings) {
        if (strcasecmp(binding.m_semantic, name) == 0)
            return typeOf(binding);
    }
    return nullptr;
}

const char* findUserSemanticByRenderDataType(const PGeometry::PRenderDataType* type)
{
    if (!type)
        return nullptr;
    for (const PUserSemanticBinding* binding = s_firstUserBinding; binding; binding = binding->m_next) {
        if (binding->m_type == type)
            return binding->m_name;
    }
    return nullptr;
}

const char* findSemanticByRenderDataType(const PGeometry::PRenderDataType* type)
{
    // A null type let through could equal a row whose own type is not found.
    if (!type)
        return nullptr;
    if (const char* name = findUserSemanticByRenderDataType(type))
        return name;
    for (const PSemanticBinding& binding : InternalBindings) {
        if (typeOf(binding) == type)
            return binding.m_semantic;
    }
    return nullptr;
}

void dumpSemanticBindings(bool withUserBindings)
{
    PError::report(PChannel::Detail, "Internal Bindings:\n");
    int32_t number = 0;
    for (const PSemanticBinding& binding : InternalBindings)
        PError::report(PChannel::Detail, "%03d: %s binds to type %s\n", number++, binding.m_semantic,
                       binding.m_renderDataType);
    if (!withUserBindings)
        return;
    PError::report(PChannel::Detail, "User Bindings:\n");
    dumpUserLines();
}

void dumpUserSemanticBindings() { dumpUserLines(); }

int32_t semanticIndex(const char* name)
{
    if (!name)
        return 0;
    // isalpha is undefined for negative values, which a plain char may hold, hence the cast.
    while (isalpha(static_cast<unsigned char>(*name)))
        ++name;
    // Parsing starts at the first character that is not a letter: "TEX12" gives 12, while
    // "BIND_SHAPE_POSITION" stops at the underscore and gives 0.
    return atoi(name);
}

} // namespace Plinth::PRendering
