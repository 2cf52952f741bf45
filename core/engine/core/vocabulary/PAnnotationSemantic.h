#pragma once
// The kind of an annotation: a named value compared by identity. The one kind the engine uses is
// "WriteMask", whose annotations give the write-mask bytes of a plain data member. Kinds are built
// unlisted: one enters the family's list only through registerValue.
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

class PAnnotationSemantic final : public PNamedSemantic<PAnnotationSemantic> {
public:
    explicit PAnnotationSemantic(const char* name) : PNamedSemantic<PAnnotationSemantic>(name, Unlisted{}) {}

    static const PAnnotationSemantic& getWriteMask();
};

// "PAnnotationSemantic".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PAnnotationSemantic>();

} // namespace Plinth
