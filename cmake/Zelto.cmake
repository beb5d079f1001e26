# Project-wide compile settings and helpers shared by every target.

add_library(zelto_options INTERFACE)
target_compile_options(zelto_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_compile_definitions(zelto_options INTERFACE
    QT_NO_FOREACH QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS)

# Precompiled Qt headers, one for programs with windows and one for the servers. A target that
# reuses one must link the same Qt modules, or the compiler silently ignores the header.
add_library(zelto_pch_gui STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
target_link_libraries(zelto_pch_gui PUBLIC zelto_options Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
target_precompile_headers(zelto_pch_gui PUBLIC
    <QtCore/QtCore>
    <QtGui/QtGui>
    <QtWidgets/QtWidgets>
    <QtNetwork/QtNetwork>)

add_library(zelto_pch_core STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
target_link_libraries(zelto_pch_core PUBLIC zelto_options Qt6::Core Qt6::Network)
target_precompile_headers(zelto_pch_core PUBLIC <QtCore/QtCore> <QtNetwork/QtNetwork>)

# Links a target to the Qt modules of its kind and reuses the matching precompiled header:
# CORE for code without widgets (shared with the servers), else the client's set.
function(zelto_use_qt target scope core)
    if(core)
        target_link_libraries(${target} ${scope} zelto_options Qt6::Core Qt6::Network)
        target_precompile_headers(${target} REUSE_FROM zelto_pch_core)
    else()
        target_link_libraries(${target} ${scope} zelto_options Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
        target_precompile_headers(${target} REUSE_FROM zelto_pch_gui)
    endif()
endfunction()

# zelto_library(NAME [CORE] SOURCES... LIBS ...): a static library of one subsystem folder.
function(zelto_library name)
    cmake_parse_arguments(ARG "CORE" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    zelto_use_qt(${name} PUBLIC "${ARG_CORE}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# zelto_program(NAME [CORE] SOURCES... LIBS ...): an executable in build/bin.
function(zelto_program name)
    cmake_parse_arguments(ARG "CORE" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zelto_use_qt(${name} PRIVATE "${ARG_CORE}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# zelto_test(NAME SOURCES... LIBS ... LABELS ...): one Qt Test executable registered with CTest.
# Tests labelled db need the throwaway PostgreSQL cluster and get it through the pg fixture.
function(zelto_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zelto_use_qt(${name} PRIVATE FALSE)
    target_link_libraries(${name} PRIVATE zelto_testsupport Qt6::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABELS}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZELTO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZELTO_BUILD_DIR=${CMAKE_BINARY_DIR};ZELTO_PGTEST_DIR=${ZELTO_PGTEST_DIR}")
    if("db" IN_LIST ARG_LABELS OR "e2e" IN_LIST ARG_LABELS)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pg)
    endif()
endfunction()
