# The three precompiled headers every portable target reuses (harvo_precompile_headers): one parse
# of the headers most sources read, instead of one per source. A reusing target's flags match these
# targets' (the build's own), which the compiler checks (-Winvalid-pch).
set(HARVO_ENGINE_PRECOMPILED_HEADERS
    \"engine/core/diagnostics/PResult.h\"
    \"engine/core/diagnostics/PError.h\"
    \"engine/core/diagnostics/PChannel.h\"
    \"engine/core/reflection/PClassDescriptorForType.h\"
    \"engine/core/world/PCluster.h\"
    \"engine/core/containers/PArray.h\"
    \"engine/core/containers/PString.h\"
    \"engine/core/maths/Vectormath.h\")

function(harvo_precompiled_header_target name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBRARIES" ${ARGN})
    add_library(${name} OBJECT ${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/core)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

if(NOT HARVO_ASAN)
    # GCC 12 reports its known false bounds and overflows inside the standard library's strings once
    # their header comes precompiled, where it keeps them quiet for a parsed header. The sanitizer's
    # build parses every header and keeps these warnings.
    add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    harvo_precompiled_header_target(harvo_engine_headers
        HEADERS ${HARVO_ENGINE_PRECOMPILED_HEADERS} LIBRARIES PkgConfig::LUA)
    harvo_precompiled_header_target(harvo_engine_test_headers
        HEADERS ${HARVO_ENGINE_PRECOMPILED_HEADERS} <gtest/gtest.h> LIBRARIES PkgConfig::LUA GTest::gtest)
    harvo_precompiled_header_target(harvo_test_headers HEADERS <gtest/gtest.h> LIBRARIES GTest::gtest)
endif()
