/*
 * Keeps an object's annotations in a list linked through the annotations themselves and finds them
 * by kind. Kinds are compared by address, so users of a kind must share one semantic object, such
 * as the one getWriteMask returns.
 */
#include "engine/core/reflection/PAnnotation.h"

#include "engine/core/vocabulary/PAnnotationSemantic.h"

namespace Plinth {

const PAnnotationSemantic& PAnnotationSemantic::getWriteMask()
{
    static const PAnnotationSemantic writeMask("WriteMask");
    return writeMask;
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PAnnotationSemantic>()
{
    static PNamedSemanticDescriptorForType<PAnnotationSemantic> descriptor("PAnnotationSemantic");
    return descriptor;
}

void PAnnotatable::addAnnotation(PAnnotation& annotation)
{
    // An annotation already in a list stays where it is, so adding it twice does nothing.
    if (!annotation.isLinked())
        PSimpleDoubleList::prepend(m_annotations, static_cast<PSimpleDoubleListElement<PAnnotation>&>(annotation));
}

const PAnnotation* PAnnotatable::getFirstAnnotation() const
{
    return m_annotations.isEmpty() ? nullptr : static_cast<const PAnnotation*>(m_annotations.m_next);
}

void PAnnotatable::removeAnnotation(PAnnotation& annotation) { annotation.unlink(); }

const PAnnotation* PAnnotatable::findAnnotation(const PAnnotationSemantic* kind) const
{
    for (const PAnnotation* annotation : PSimpleDoubleListRange<PAnnotation>(m_annotations)) {
        if (annotation->m_kind == kind)
            return annotation;
    }
    return nullptr;
}

void PAnnotatable::removeAllAnnotations()
{
    // Each pass detaches the first annotation until the head stands alone; none is deleted here.
    while (m_annotations.isLinked())
        m_annotations.m_next->unlink();
}

} // namespace Plinth
