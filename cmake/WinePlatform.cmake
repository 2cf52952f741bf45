# The program is a Windows application built as a Wine application:
# portable sources are plain g++, *_win32.cpp sources see Wine's Windows
# headers with the macros of Wine's compiler driver, and every executable
# is linked by wineg++ into NAME.exe.so and started with wine64.

set(WINE_TOOLS_DIR /usr/lib/wine)
set(WINEGXX ${WINE_TOOLS_DIR}/wineg++)
set(WINE64 ${WINE_TOOLS_DIR}/wine64)
set(WINESERVER ${WINE_TOOLS_DIR}/wineserver)

# Objects of executables must be -fPIC (not -fPIE): the .exe.so is a shared object.
add_compile_options(-fPIC -Wall -Wextra)

set(CMAKE_EXECUTABLE_SUFFIX ".exe")
set(CMAKE_CXX_LINK_EXECUTABLE
    "${WINEGXX} <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

set(WINE_PRELUDE ${CMAKE_CURRENT_LIST_DIR}/wine_win32_prelude.h)
set(WINE_WIN32_FLAGS
    -m64 -fshort-wchar -fasynchronous-unwind-tables
    -isystem /usr/include/wine/wine/windows -idirafter /usr/include/wine
    -include ${WINE_PRELUDE})

if(HARVO_ASAN)
    # Heap checks only: Wine's thread stacks are unknown to the sanitizer, so the stack
    # redzones of frames that a script error unwinds would never be cleared.
    set(ASAN_FLAGS -fsanitize=address -fno-omit-frame-pointer --param=asan-stack=0)
endif()

function(harvo_source_flags target)
    foreach(source IN LISTS ARGN)
        if(source MATCHES "_win32\\.cpp$")
            # Wine's headers and macros make another language than the precompiled headers were
            # made in.
            set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                PROPERTIES COMPILE_OPTIONS "${WINE_WIN32_FLAGS}" SKIP_PRECOMPILE_HEADERS ON)
        elseif(ASAN_FLAGS)
            set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                PROPERTIES COMPILE_OPTIONS "${ASAN_FLAGS}")
        endif()
    endforeach()
endfunction()

# Portable targets read their most common headers precompiled, from one of the three headers that
# cmake/PrecompiledHeaders.cmake makes for the whole build: the engine's, the engine's with GoogleTest
# for test code standing on the engine, and GoogleTest's alone. The engine's core makes the headers,
# so it parses them as written; so does the sanitizer's build, whose flags are set per source, which a
# precompiled header cannot follow.
function(harvo_precompile_headers target)
    cmake_parse_arguments(ARG "TESTS" "" "LIBRARIES" ${ARGN})
    if(ASAN_FLAGS OR target STREQUAL "plinth_core")
        return()
    endif()
    set(modules "")
    harvo_collect_modules(modules ${ARG_LIBRARIES})
    if("plinth_core" IN_LIST modules)
        if(ARG_TESTS)
            target_precompile_headers(${target} REUSE_FROM harvo_engine_test_headers)
        else()
            target_precompile_headers(${target} REUSE_FROM harvo_engine_headers)
        endif()
    elseif(ARG_TESTS)
        target_precompile_headers(${target} REUSE_FROM harvo_test_headers)
    endif()
endfunction()

# One static library per module. Windows files get Wine's headers and macros,
# the others (the portable code) get the sanitizer when asked for.
function(harvo_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    harvo_refuse_test_support(${name} ${ARG_LIBRARIES})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/core)
    target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES})
    harvo_source_flags(${name} ${ARG_SOURCES})
    harvo_precompile_headers(${name} LIBRARIES ${ARG_LIBRARIES})
    set_target_properties(${name} PROPERTIES HARVO_MODULE_LIBRARIES "${ARG_LIBRARIES}")
endfunction()

# A layer's test support: the fixtures, probes and stand-ins that its test programs share. Only
# test programs link it, as an ordinary library: nothing of it is taken whole, so the game and the
# modules never carry it. Support made of headers alone is an interface library.
function(harvo_test_support name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES} GTest::gtest)
        harvo_source_flags(${name} ${ARG_SOURCES})
        harvo_precompile_headers(${name} TESTS LIBRARIES ${ARG_LIBRARIES})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} INTERFACE ${ARG_LIBRARIES} GTest::gtest)
    endif()
    set_target_properties(${name} PROPERTIES HARVO_TEST_SUPPORT ON)
endfunction()

function(harvo_refuse_test_support name)
    foreach(library IN LISTS ARGN)
        if(TARGET ${library})
            get_target_property(support ${library} HARVO_TEST_SUPPORT)
            if(support)
                message(FATAL_ERROR "${name}: only test programs link the test support ${library}")
            endif()
        endif()
    endforeach()
endfunction()

# The module libraries a program links, directly or through other modules.
function(harvo_collect_modules out)
    set(modules ${${out}})
    foreach(library IN LISTS ARGN)
        if(TARGET ${library} AND NOT library IN_LIST modules)
            get_target_property(dependencies ${library} HARVO_MODULE_LIBRARIES)
            if(NOT dependencies STREQUAL "dependencies-NOTFOUND")
                list(APPEND modules ${library})
                harvo_collect_modules(modules ${dependencies})
            endif()
        endif()
    endforeach()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# Programs take every object of the module libraries they link: class descriptors, module utility
# objects and named values are static objects that enter their lists by themselves, and nothing
# else refers to the units that hold them. The objects are handed to wineg++ as objects: it moves
# archives apart from any --whole-archive option, and its import scan (winebuild) reads only the
# members an ordinary archive link would take, so a whole-archive link leaves imports unresolved.
# The objects are gathered once configuration ends, so that modules configured after the program,
# and modules added to another's list later (the Direct3D back end joins rendering's), are taken too.
function(harvo_link_modules_whole target)
    # A deferred call reads its arguments when it runs, so they are written into it now.
    string(JOIN " " arguments ${target} ${ARGN})
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL harvo_link_collected_modules ${arguments})")
endfunction()

function(harvo_link_collected_modules target)
    set(modules "")
    harvo_collect_modules(modules ${ARGN})
    foreach(module IN LISTS modules)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${module}>)
    endforeach()
endfunction()

find_package(GTest REQUIRED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Every test that starts Wine runs inside one Wine session (see wine-run), made before the first of
# them and ended after the last; naming one test alone to CTest brings the session along.
add_test(NAME wine_session_start COMMAND ${CMAKE_BINARY_DIR}/wine-run --start-session)
add_test(NAME wine_session_end COMMAND ${CMAKE_BINARY_DIR}/wine-run --end-session)
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 300)
set_tests_properties(wine_session_end PROPERTIES FIXTURES_CLEANUP wine_session TIMEOUT 300)
function(harvo_wine_test name)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT HARVO_WINE_SESSION=1)
endfunction()

# One CTest entry of a test program: its part (empty for the whole program) and whether it runs in a
# Wine session of its own, then wine-run's arguments.
function(harvo_add_program_entry test part own_session)
    set(command ${CMAKE_BINARY_DIR}/wine-run)
    if(own_session)
        list(APPEND command --own-session ${test})
    endif()
    add_test(NAME ${test} COMMAND ${command} ${ARGN})
    if(part)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT HARVO_TEST_PART=${part})
    endif()
endfunction()

# One GoogleTest program per module, run by CTest under wine64. A long program names SHARDS, pairs
# of a part's name and a GoogleTest filter: each part is its own CTest entry, "<name>_<part>", with its
# own time limit, and "<name>_rest" runs every test that no filter names. The entries' names are left
# in <name>_TESTS. With OWN_SESSIONS every entry runs in a Wine session of its own (wine-run
# --own-session): programs that start the game, whose settings, application data and foreground
# window would otherwise be shared, so that their entries run side by side.
function(harvo_test_program name)
    cmake_parse_arguments(ARG "OWN_SESSIONS" "" "SOURCES;LIBRARIES;SHARDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -mconsole)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main GTest::gtest)
    harvo_source_flags(${name} ${ARG_SOURCES})
    harvo_precompile_headers(${name} TESTS LIBRARIES ${ARG_LIBRARIES})
    harvo_link_modules_whole(${name} ${ARG_LIBRARIES})
    if(ASAN_FLAGS)
        target_link_libraries(${name} PRIVATE asan)
    endif()
    # Only test programs compile their folder's tests/ (TestFolders.cmake).
    set_target_properties(${name} PROPERTIES HARVO_TEST_PROGRAM ON)
    set(program --test $<TARGET_FILE:${name}>.so)
    set(tests)
    if(ARG_SHARDS)
        set(named_filters)
        while(ARG_SHARDS)
            list(POP_FRONT ARG_SHARDS part filter)
            list(APPEND named_filters ${filter})
            list(JOIN named_filters ":" rest_filter)
            harvo_add_program_entry(${name}_${part} ${part} ${ARG_OWN_SESSIONS} ${program} --gtest_filter=${filter})
            list(APPEND tests ${name}_${part})
        endwhile()
        harvo_add_program_entry(${name}_rest rest ${ARG_OWN_SESSIONS} ${program} --gtest_filter=-${rest_filter})
        list(APPEND tests ${name}_rest)
    else()
        harvo_add_program_entry(${name} "" ${ARG_OWN_SESSIONS} ${program})
        list(APPEND tests ${name})
    endif()
    foreach(test IN LISTS tests)
        harvo_wine_test(${test})
    endforeach()
    # A program that hangs fails in bounded time instead of holding the whole run.
    set_tests_properties(${tests} PROPERTIES TIMEOUT 1800)
    set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# One benchmark program per module, built only by the `benchmarks` target (tools/bench) and never
# registered with CTest. Its DESCRIPTION, one short line of what it measures, goes into the list
# that `tools/bench --help` prints (benchmarks.txt in the build folder: name, a tab, description).
add_custom_target(benchmarks)
function(harvo_bench_program name)
    cmake_parse_arguments(ARG "" "DESCRIPTION" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_DESCRIPTION)
        message(FATAL_ERROR "Benchmark program ${name} has no DESCRIPTION")
    endif()
    set_property(GLOBAL APPEND PROPERTY HARVO_BENCH_PROGRAMS "${name}\t${ARG_DESCRIPTION}")
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -mconsole)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} plinth_bench_support)
    harvo_source_flags(${name} ${ARG_SOURCES})
    harvo_link_modules_whole(${name} ${ARG_LIBRARIES})
    if(ASAN_FLAGS)
        target_link_libraries(${name} PRIVATE asan)
    endif()
    add_dependencies(benchmarks ${name})
endfunction()

# Written once every folder has declared its programs, sorted by name.
function(harvo_write_bench_list)
    get_property(programs GLOBAL PROPERTY HARVO_BENCH_PROGRAMS)
    list(SORT programs)
    list(JOIN programs "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/benchmarks.txt "${text}\n")
endfunction()
cmake_language(DEFER CALL harvo_write_bench_list)
