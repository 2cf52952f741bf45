#pragma once
// Annotations: small typed values attached to anything annotatable (class descriptors, data
// members). The annotatable keeps them in a list it does not own; annotations are static objects.
#include <cstdint>

#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth {

class PAnnotationSemantic;

class PAnnotation : public PSimpleDoubleListElement<PAnnotation> {
public:
    // Stores the fields; the annotation is linked to itself and attached to nothing.
    PAnnotation(const PAnnotationSemantic* kind, const PType* valueType, uint32_t valueWord)
        : m_kind(kind), m_valueType(valueType), m_valueWord(valueWord)
    {
    }
    // Unlinks the annotation from its list.
    virtual ~PAnnotation() = default;
    // The address of the annotation's value, of `m_valueType`.
    virtual const void* getValue() const = 0;

    const PAnnotationSemantic* m_kind;
    const PType* m_valueType;
    uint32_t m_valueWord;
};

template <class T>
class PAnnotationWithValue : public PAnnotation {
public:
    PAnnotationWithValue(const PAnnotationSemantic* kind, const T& value)
        : PAnnotation(kind, getTypeFor<T>(), 0), m_value(value)
    {
    }
    const void* getValue() const override { return &m_value; }

    T m_value;
};

class PAnnotatable {
public:
    PAnnotatable() = default;
    PAnnotatable(const PAnnotatable&) = delete;
    PAnnotatable& operator=(const PAnnotatable&) = delete;
    // Detaches every annotation still listed; none is destroyed.
    ~PAnnotatable() { removeAllAnnotations(); }

    // Links the annotation next to the head, where a walk from the head meets it first, unless it
    // is already in a list: of two annotations of one kind, the later one is found.
    void addAnnotation(PAnnotation& annotation);
    // The first annotation of that kind from the head, or null.
    const PAnnotation* findAnnotation(const PAnnotationSemantic* kind) const;
    // Null for an empty list.
    const PAnnotation* getFirstAnnotation() const;
    // Each removed annotation is left linked to itself, free to join another list.
    void removeAnnotation(PAnnotation& annotation);
    void removeAllAnnotations();

    PSimpleDoubleListElement<PAnnotation> m_annotations;
};

} // namespace Plinth
