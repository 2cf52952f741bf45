#pragma once
// The kind of an annotation: a named value compared by identity. The one kind the engine uses is
// "WriteMask", whose annotations give the write-mask bytes of a plain data member.
namespace Plinth {

class PAnnotationSemantic {
public:
    // Stores the name and links nothing.
    explicit PAnnotationSemantic(const char* name) : m_name(name), m_next(nullptr) {}
    PAnnotationSemantic(const PAnnotationSemantic&) = delete;
    PAnnotationSemantic& operator=(const PAnnotationSemantic&) = delete;

    static const PAnnotationSemantic& getWriteMask();

    const char* m_name;
    PAnnotationSemantic* m_next;
};

} // namespace Plinth
