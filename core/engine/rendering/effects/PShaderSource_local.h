#pragma once
// The portable data of a stage program: the source it was compiled from (the text object, which
// it does not own, its entry function, compiler options and profile), and the stream and
// parameter definitions a program reads.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"

namespace Plinth::PRendering {

class PShaderSource : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderSource);

    explicit PShaderSource(const PString* code) : m_code(code) {}

    static void reflectRegister();
    // Built only on a source text: the string class's fallback object; null without one.
    static PShaderSource* reflectConstruct(void* place);

    const PString* m_code;
    PString m_entry;
    PArray<PString> m_compileOptions;
    uint32_t m_profile = 0;
};

class PShaderProgramParamsAndStreams : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderProgramParamsAndStreams);

    static void reflectRegister();

    PArray<PShaderStreamDefinition> m_streamDefinitions;
    PArray<PShaderParameterDefinition> m_parameterDefinitions;
};

} // namespace Plinth::PRendering
