# Project-wide compile settings and helpers shared by every target.

add_library(zelto_options INTERFACE)
# A function meant to be file-local that leaks from its library (no declaration in a header, not
# static nor in an anonymous namespace) is named; clang calls that check by its C name.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(ZELTO_MISSING_DECLARATIONS -Wmissing-prototypes)
else()
    set(ZELTO_MISSING_DECLARATIONS -Wmissing-declarations)
endif()
# The project's own code (every target links this) builds without a warning: a warning is an
# error, so none piles up unread in a build's output. Qt's headers are system headers, whose
# warnings the compiler does not show.
target_compile_options(zelto_options INTERFACE -Wall -Wextra -Wno-unused-parameter ${ZELTO_MISSING_DECLARATIONS} -Werror)
target_compile_definitions(zelto_options INTERFACE
    QT_NO_FOREACH QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS)

# mold links the test programs several times faster than the default linker.
find_program(ZELTO_MOLD mold)
if(ZELTO_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# clang's driver spends about 0.3 s of CPU loading its own shared libraries (over half a million
# relocations) before it does anything, which was most of what a test program's link cost. A link
# only needs a driver that finds the C runtime and libstdc++ and starts the linker: GCC's, which
# clang uses for both anyway, starts in a tenth of that. Not with a sanitizer, whose runtime each
# driver brings its own.
option(ZELTO_GCC_LINK_DRIVER "Link clang's objects through GCC's driver (cheaper to start)" ON)
if(ZELTO_GCC_LINK_DRIVER AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
   AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize")
    find_program(ZELTO_GXX NAMES g++)
    if(ZELTO_GXX)
        # GCC's driver knows -fuse-ld=mold from 12.1 on.
        execute_process(COMMAND ${ZELTO_GXX} -dumpfullversion OUTPUT_VARIABLE gxx_version OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(ZELTO_MOLD AND gxx_version VERSION_LESS 12.1)
            set(ZELTO_GXX OFF)
        endif()
    endif()
    if(ZELTO_GXX)
        foreach(rule CMAKE_CXX_LINK_EXECUTABLE CMAKE_CXX_CREATE_SHARED_LIBRARY CMAKE_CXX_CREATE_SHARED_MODULE)
            string(REPLACE "<CMAKE_CXX_COMPILER>" "${ZELTO_GXX}" ${rule} "${${rule}}")
        endforeach()
    endif()
endif()

# The project's libraries are shared objects in build/lib, so that the test programs each link a
# few names instead of copying the whole client, and a changed library relinks alone: programs
# that use it are not relinked when only its contents change. The programs of build/bin
# (zelto_program) are still linked whole from static archives of the same objects, so the client
# that a release ships stays one file and nothing is compiled twice.
option(ZELTO_SHARED_LIBS "Build the project's libraries as shared objects for the tests" ON)
if(ZELTO_SHARED_LIBS)
    set(ZELTO_LIBRARY_TYPE SHARED)
    set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
else()
    set(ZELTO_LIBRARY_TYPE STATIC)
endif()

# Unity builds: the sources of a library are compiled in batches of this many, and a test's in
# one (0 turns it off; the CI machine sets 8, .ci/run alone 16). They save the compiler's start-up per file (the
# precompiled header, the project's own headers) on a cold build; a developer's build keeps it off
# so that touching a file compiles that file alone. A file that cannot share a batch (file-local
# names that clash with another file's) gets SKIP_UNITY_BUILD_INCLUSION in its folder's
# CMakeLists.txt. The batches include the files by paths relative to the build folder (CMake's own
# unity files name them absolutely), so that a batch's text does not depend on the folder (the
# precompiled header's path on the command line still does).
set(ZELTO_UNITY_BATCH 0 CACHE STRING "Sources per unity batch of a project library (0: no unity build)")
# A unity build also compiles its tests in batches (zelto_test below), of their own size: which
# tests may share a run depends on the size, and CI must compile the batches that were built and
# measured here, whatever size its libraries' batches have.
set(ZELTO_TEST_BATCH 8 CACHE STRING "Tests per compiler run in a unity build")

# Precompiled Qt headers, for programs with windows and for the servers. A target that reuses one
# must link the same Qt modules, or the compiler silently ignores the header. ccache accepts them
# with the sloppiness ccache-launcher sets.
# Every target but the tests (see zelto_test) gets a small one, of the Qt headers most files
# include: a header of whole Qt modules (hundreds of megabytes) costs each file more to load than
# it saves, and this one roughly halves a file's compile time.
set(ZELTO_PCH_CORE
    <QByteArray> <QString> <QStringList> <QList> <QMap> <QHash> <QVariant> <QDateTime> <QObject>
    <QFile> <QDir> <QFileInfo> <QTimer> <QSettings> <QCoreApplication> <QTcpSocket> <QSslSocket>)
set(ZELTO_PCH_GUI ${ZELTO_PCH_CORE}
    <QWidget> <QDialog> <QMessageBox> <QVBoxLayout> <QHBoxLayout> <QPushButton> <QLabel> <QLineEdit>
    <QApplication> <QMenu> <QComboBox> <QAction> <QPointer> <QAbstractItemModel> <QTableView>)

# _zelto_pch(NAME CORE HEADERS...): a target that only builds the precompiled header.
function(_zelto_pch name core)
    add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
    if(core)
        target_link_libraries(${name} PUBLIC zelto_options Qt6::Core Qt6::Network)
    else()
        target_link_libraries(${name} PUBLIC zelto_options Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
    endif()
    target_precompile_headers(${name} PUBLIC ${ARGN})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    _zelto_pch_cacheable(${name})
endfunction()

# clang writes the time into a precompiled header unless told not to, and ccache refuses a header
# whose time it cannot check.
function(_zelto_pch_cacheable name)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
endfunction()
_zelto_pch(zelto_pch_gui OFF ${ZELTO_PCH_GUI})
_zelto_pch(zelto_pch_core ON ${ZELTO_PCH_CORE})
# The libraries built on the frame (the subsystems, printing, the frame's own lookups, settings
# and monitors) also include the frame's data module, datasets, grids, data controls and form
# builder in most files: parsed once here, a batch of theirs compiles in a sixth less time. The
# frame itself and what it builds on keep the header of Qt's alone.
_zelto_pch(zelto_pch_client OFF ${ZELTO_PCH_GUI}
    [["common/zexception.h"]] [["frame/datamodule/astaclientdataset.h"]] [["frame/datamodule/dmmain.h"]]
    [["frame/datamodule/dataconnection.h"]] [["frame/controls/formbuilder.h"]] [["frame/controls/dbgrid.h"]]
    [["frame/controls/dbcontrols.h"]] [["frame/ucl/ucl.h"]] [["frame/tabs/seam.h"]]
    [["frame/connection/modalresult.h"]])
target_include_directories(zelto_pch_client PRIVATE ${CMAKE_SOURCE_DIR}/src)

# Links a target to the Qt modules of its kind and reuses the matching precompiled header:
# CORE for code without widgets (shared with the servers), else the client's set, or with a
# fourth argument CLIENT the client's set with the frame's headers. (A fourth argument SMALL is
# still accepted; every other target gets the small header now.)
function(zelto_use_qt target scope core)
    if(core)
        target_link_libraries(${target} ${scope} zelto_options Qt6::Core Qt6::Network)
        target_precompile_headers(${target} REUSE_FROM zelto_pch_core)
    else()
        target_link_libraries(${target} ${scope} zelto_options Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
        if(ARGV3 STREQUAL "CLIENT")
            target_precompile_headers(${target} REUSE_FROM zelto_pch_client)
        else()
            target_precompile_headers(${target} REUSE_FROM zelto_pch_gui)
        endif()
    endif()
endfunction()

# zelto_library(NAME [CORE] SOURCES... LIBS ...): the library of one subsystem folder.
function(zelto_library name)
    cmake_parse_arguments(ARG "CORE" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} ${ZELTO_LIBRARY_TYPE} ${ARG_SOURCES})
    # A library on the frame: one that links it, or a library that does.
    set(kind SMALL)
    foreach(lib IN LISTS ARG_LIBS)
        if(lib STREQUAL "zelto_frame")
            set(kind CLIENT)
        elseif(TARGET ${lib})
            get_target_property(on_frame ${lib} ZELTO_ON_FRAME)
            if(on_frame)
                set(kind CLIENT)
            endif()
        endif()
    endforeach()
    zelto_use_qt(${name} PUBLIC "${ARG_CORE}" ${kind})
    if(kind STREQUAL "CLIENT")
        set_property(TARGET ${name} PROPERTY ZELTO_ON_FRAME ON)
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    set_property(TARGET ${name} PROPERTY ZELTO_LIBRARY ON)
    if(ZELTO_SHARED_LIBS)
        # (a deferred call reads variables when it runs, so the name is spelled out now)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _zelto_share_imports [[${name}]])")
    endif()
    zelto_unity_build(${name})
endfunction()

# zelto_unity_build(TARGET [ONE]): unity batches for a library made without zelto_library, when the
# build asks for them (a library without a precompiled header saves most: its files each parse
# the Qt headers they include). ONE puts all of its files in one batch, whatever the batch size.
function(zelto_unity_build name)
    set(size ${ZELTO_UNITY_BATCH})
    if(ARGV1 STREQUAL "ONE")
        set(size 0)
    endif()
    if(ZELTO_UNITY_BATCH GREATER 0)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _zelto_unity [[${name}]] ${size})")
    endif()
endfunction()

# _zelto_unity(TARGET SIZE): at the end of the target's folder (when every source and source
# property is known), compiles its plain .cpp files in batches of SIZE (0: all in one).
function(_zelto_unity target size)
    set(extra) # more files for the last batch (read by _zelto_unity_file)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
    set(batch)
    set(index 0)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        set(alone OFF)
        foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED SKIP_PRECOMPILE_HEADERS COMPILE_DEFINITIONS
                         COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property(value ${source} ${property})
            if(value)
                set(alone ON)
            endif()
        endforeach()
        if(alone)
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE file)
        # A full batch is written when the next file comes, so that the last one stays open.
        list(LENGTH batch count)
        if(size GREATER 0 AND count EQUAL size)
            _zelto_unity_file(${target} ${dir} ${index} ${batch})
            math(EXPR index "${index} + 1")
            set(batch)
        endif()
        list(APPEND batch ${file})
    endforeach()
    # The target's moc output joins its last batch instead of costing a compiler run of its own
    # (for most tests it is empty: their classes include their .moc): it shares the batch's
    # precompiled header and the headers both include.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc AND batch)
        set(extra ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
        set_source_files_properties(${extra} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
    endif()
    if(batch)
        _zelto_unity_file(${target} ${dir} ${index} ${batch})
    endif()
endfunction()

function(_zelto_unity_file target dir index)
    set(content "// Made by CMake: one compiler run for these files.\n")
    foreach(file IN LISTS ARGN extra)
        file(RELATIVE_PATH relative ${dir} ${file})
        string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(unity ${dir}/unity_${index}.cpp)
    file(GENERATE OUTPUT ${unity} CONTENT "${content}")
    set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${unity})
endfunction()

# zelto_program(NAME [CORE] SOURCES... LIBS ...): an executable in build/bin.
function(zelto_program name)
    cmake_parse_arguments(ARG "CORE" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zelto_use_qt(${name} PRIVATE "${ARG_CORE}" SMALL)
    if(ZELTO_SHARED_LIBS)
        # Linked once every folder has added what it adds to the libraries (see below).
        set_property(TARGET ${name} PROPERTY ZELTO_PROGRAM_LIBS ${ARG_LIBS})
        set_property(GLOBAL APPEND PROPERTY ZELTO_PROGRAMS ${name})
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    endif()
endfunction()

# The programs are linked from the top folder, where packages found by a library's folder are not
# seen: at the end of that folder, its imported link items are made visible everywhere.
function(_zelto_share_imports name)
    get_target_property(items ${name} LINK_LIBRARIES)
    foreach(item IN LISTS items)
        if(TARGET ${item})
            get_target_property(imported ${item} IMPORTED)
            get_target_property(global ${item} IMPORTED_GLOBAL)
            get_target_property(dir ${item} SOURCE_DIR)
            if(imported AND NOT global AND dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
                set_target_properties(${item} PROPERTIES IMPORTED_GLOBAL TRUE)
            endif()
        endif()
    endforeach()
endfunction()

# _zelto_closure(OUT_LIBS OUT_OTHERS items...): the project libraries the items reach through
# their link libraries, and every other link item met on the way.
function(_zelto_closure out_libs out_others)
    set(todo ${ARGN})
    set(libs)
    set(others)
    while(todo)
        list(POP_FRONT todo item)
        if(TARGET ${item})
            get_target_property(is_zelto ${item} ZELTO_LIBRARY)
        else()
            set(is_zelto OFF)
        endif()
        if(is_zelto)
            if(NOT item IN_LIST libs)
                list(APPEND libs ${item})
                get_target_property(deps ${item} LINK_LIBRARIES)
                if(deps)
                    list(APPEND todo ${deps})
                endif()
            endif()
        elseif(NOT item IN_LIST others)
            list(APPEND others ${item})
        endif()
    endwhile()
    set(${out_libs} ${libs} PARENT_SCOPE)
    set(${out_others} ${others} PARENT_SCOPE)
endfunction()

# Links each program with static archives of the shared libraries' objects, after the whole tree
# is configured (libraries get sources and link items after zelto_library).
function(_zelto_link_programs)
    get_property(programs GLOBAL PROPERTY ZELTO_PROGRAMS)
    foreach(program IN LISTS programs)
        get_target_property(wanted ${program} ZELTO_PROGRAM_LIBS)
        _zelto_closure(libs others ${wanted})
        set(archives)
        foreach(lib IN LISTS libs)
            if(NOT TARGET ${lib}_archive)
                add_library(${lib}_archive STATIC $<TARGET_OBJECTS:${lib}>)
                set_target_properties(${lib}_archive PROPERTIES AUTOMOC OFF
                    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/archives OUTPUT_NAME ${lib})
            endif()
            list(APPEND archives ${lib}_archive)
            target_include_directories(${program} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
            target_compile_definitions(${program} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>)
        endforeach()
        list(JOIN archives "," group)
        target_link_libraries(${program} PRIVATE "$<LINK_GROUP:RESCAN,${group}>" ${others})
    endforeach()
endfunction()
if(ZELTO_SHARED_LIBS)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _zelto_link_programs)
endif()

set(ZELTO_TEST_HANG_SECONDS 600)
# How every test program runs Qt: without a display, and on Qt's own event loop in place of
# GLib's. GLib's wakes the loop with a write to an eventfd for every event posted, Qt's once until
# the loop runs. The window tests post hundreds of thousands of events (deferred deletes, layout
# and update requests); the writes were a twentieth of their CPU, and the window tests took a sixth
# to a quarter less CPU without them.
set(ZELTO_TEST_QT_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_NO_GLIB=1")

# The programs that take longest, in seconds of a two-core run: with no times of its own yet (a
# fresh clone, as CI has) ctest starts the costliest first, so a run does not end with one long
# program alone on a core while the other idles. Later runs order by the times ctest keeps. The
# figures are a warm `scripts/ci-time` run's (its warm.programs, the programs of 5 s and more);
# they only order the start, so a few seconds either way change nothing.
set(ZELTO_TEST_COSTS
    tst_bidding_db=47 tst_runcommand_e2e=44 tst_mainwindow=33 tst_settledmoney_db=31
    tst_appservers_e2e=28 tst_schema=27 tst_reportcatalog_db=23 tst_sessionreach_db=21
    tst_appserver_session=18 tst_connection=16 tst_autoauctioneer_e2e=16 tst_fulldisk_e2e=16
    tst_salejudge_db=16 tst_careditor_db=15 tst_appserver_limits=15 tst_bidserver=14
    tst_comments_db=13 tst_configuration=13 tst_migrations=13 tst_salejudge_e2e=12
    tst_clerkslist_e2e=11 tst_bidservers_e2e=11 tst_appserver_requests=11 tst_selfupdate_e2e=11
    tst_mainmenus_e2e=10 tst_network_db=10 tst_saledayroutines_db=10 tst_careditortowing_db=8
    tst_mainwindow_e2e=8 tst_buyerposting_db=8 tst_virtualbiddingwholecars_e2e=8
    tst_moneyproperty_db=8 tst_appserver_leaving=7 tst_labelprint=7 tst_dashboard_db=7
    tst_reports_e2e=7 tst_userguide_e2e=7 tst_connection_e2e=7 tst_tabwindows_e2e=6 tst_bidtls=6
    tst_virtualbidding_e2e=6 tst_appserver_monitors=6 tst_companypayments_db=6 tst_saleday_db=6
    tst_vendorreceipts_db=6 tst_transaction_e2e=6 tst_vendorposting_db=6 tst_security_db=6
    tst_bidenter_db=6 tst_tillsdeficits_db=6 tst_appserver_access=5 tst_bidserver_pgstop=5)

# A test's own code is mostly QTest macros and lambdas run once: in the default build it is
# compiled without optimisation or line tables, which takes about a third of the time (the line
# tables of its template instances cost more than the rest of its compile). The libraries it tests
# keep the default build's flags; a Debug build keeps full debug information for tests too.
function(_zelto_test_flags target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0 -g0>)
endfunction()

# The tests' precompiled header, built with their flags (clang refuses a header made with other
# optimisation settings). Only with clang: its headers load lazily, which cuts a test's compile
# to about a third, while GCC's whole-image headers cost a test about as much to load as they save.
# A test's own definitions (QtTest's build folder, the modules only some link) come on top, which
# clang accepts. QtTest's headers are read here without QT_TESTCASE_BUILDDIR, a folder of each
# test's own, so QFINDTESTDATA would not search it: tests name their files from ZELTO_SOURCE_DIR.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(zelto_pch_test ${CMAKE_SOURCE_DIR}/cmake/pch_anchor_main.cpp)
    target_link_libraries(zelto_pch_test PRIVATE zelto_options Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
    # Only the headers of QtTest and QtSql: linking them would define their module macros, which
    # the tests that do not link QtSql would lack.
    target_include_directories(zelto_pch_test PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>
                                                      $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)
    _zelto_test_flags(zelto_pch_test)
    # The project headers that a third to half of the tests include (the test database and data
    # modules, the datasets, grids and data controls, the waits): parsed once here, they cut the
    # compile of a test that includes them by a fifth to a third (17% over a random sample of
    # tests, two runs each), and cost the tests that include none of them nothing measurable. The
    # price: a change to one of them compiles every test again, not only those that include it.
    target_include_directories(zelto_pch_test PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/support)
    target_precompile_headers(zelto_pch_test PRIVATE ${ZELTO_PCH_GUI} <QTemporaryDir> <QTest> <QSignalSpy>
        <QStandardPaths> <QProcess> <QThread> <QJsonDocument> <QJsonObject> <QPlainTextEdit> <QCheckBox>
        <QToolButton> <QSqlQuery> <QSqlError>
        [["testdb.h"]] [["modalwatcher.h"]] [["testdatamodules.h"]] [["sqlconnection.h"]] [["testwaits.h"]]
        [["scriptedconnection.h"]] [["appserverprocess.h"]] [["windowshot.h"]]
        [["frame/datamodule/astaclientdataset.h"]] [["frame/datamodule/dmmain.h"]] [["frame/controls/dbgrid.h"]]
        [["frame/controls/dbcontrols.h"]] [["frame/ucl/ucl.h"]])
    set_target_properties(zelto_pch_test PROPERTIES AUTOMOC OFF)
    _zelto_pch_cacheable(zelto_pch_test)
endif()

# zelto_test_library(TARGET): a library of test code (the shared test support, a test client) is
# compiled like the tests: their flags and precompiled header, and one unity batch in CI. Without
# them each of its files parsed the Qt headers anew, several seconds of CPU a file.
function(zelto_test_library target)
    _zelto_test_flags(${target})
    if(TARGET zelto_pch_test)
        target_precompile_headers(${target} REUSE_FROM zelto_pch_test)
    endif()
    zelto_unity_build(${target})
endfunction()

# _zelto_test_moc(TARGET SOURCES...): a test's classes are in its .cpp files, each of which includes
# its NAME.moc; moc runs on them directly. CMake's automatic step for a target starts CMake three
# times and reads a description of the target before it runs moc: about 0.45 s of CPU per test on
# the two-core CI machine, against 0.08 s for moc alone. A test that lists a header with a class
# for moc, or has one of a source's name beside it, keeps the automatic step (the headers are read
# again when they change).
function(_zelto_test_moc target)
    set(files)
    foreach(source IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE file)
        set(header)
        if(file MATCHES "\\.h$")
            set(header ${file})
        elseif(file MATCHES "\\.cpp$")
            string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
            # A source with no class of its own (a program built on a shared test class) needs no
            # moc, until one is added to it.
            file(STRINGS ${file} own_classes REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
            if(own_classes)
                list(APPEND files ${file})
            else()
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
            endif()
        endif()
        if(header AND EXISTS ${header})
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
            file(STRINGS ${header} classes REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
            if(classes)
                return()
            endif()
        endif()
    endforeach()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    # moc gets no include folders: a test's classes are declared whole in its .cpp, with no macro
    # of a project header in them, so following its includes (the test support, the windows it
    # tests) only costs time, half of each run, and makes every header a dependency of the output.
    set(definitions $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set(outputs)
    foreach(file IN LISTS files)
        cmake_path(GET file STEM stem)
        set(output ${dir}/${stem}.moc)
        add_custom_command(OUTPUT ${output}
            COMMAND ${ZELTO_MOC}
                    "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>" --output-dep-file ${file} -o ${output}
            DEPENDS ${file} ${ZELTO_MOC}
            DEPFILE ${output}.d
            COMMENT "moc ${stem}.cpp"
            COMMAND_EXPAND_LISTS VERBATIM)
        list(APPEND outputs ${output})
    endforeach()
    # In a target of their own: a target's custom commands wait for the libraries it links, and
    # the test's compile would wait for them with its moc output.
    add_custom_target(${target}_moc DEPENDS ${outputs})
    add_dependencies(${target} ${target}_moc)
    target_include_directories(${target} PRIVATE ${dir})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# _zelto_test_link_flags(TARGET): a test program's link is small: mold's threads cost more to start
# than they save (about a tenth of the link's CPU), and the build runs other steps beside it.
function(_zelto_test_link_flags target)
    if(ZELTO_MOLD)
        target_link_options(${target} PRIVATE -Wl,--threads=1)
    endif()
endfunction()

# What every test program links, besides the libraries it names.
set(ZELTO_TEST_BASE_LIBS zelto_options Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network zelto_testsupport Qt6::Test)

# A unity build (ZELTO_UNITY_BATCH > 0, as CI builds every test once) also joins the tests: those of
# a folder are linked into one program, each test's name a hard link to it that runs that test
# alone, and compiled up to ZELTO_TEST_BATCH tests a compiler run (_zelto_test_program below). A
# test's link took about 0.2 s of CPU, nearly all of it the linker's start and the shared
# libraries' symbol tables: half of a warm build's steps. Six tests compiled in one run took half
# the CPU of six runs: they share the precompiled header's loading and the instances of the
# templates they all use. A developer's build (no unity) keeps a program per test, so that a
# changed test compiles and relinks alone. A test that defines its own main keeps a program of its
# own in either build.
# zelto_test(NAME SOURCES... LIBS ... LABELS ...): one Qt Test program registered with CTest.
# Tests labelled db need the throwaway PostgreSQL cluster and get it through the pg fixture.
function(zelto_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    # A test's own files (tst_*.cpp) hold its code in a namespace of the test's name, in either
    # build: a unity build compiles several tests of a folder in one run and links them into one
    # program, where a name two tests declared alike would clash, or silently be one of them.
    set(shared OFF)
    if(ZELTO_UNITY_BATCH GREATER 0)
        set(shared ON)
    endif()
    foreach(source IN LISTS ARG_SOURCES)
        if(source MATCHES "(^|/)tst_[^/]*\\.cpp$")
            file(STRINGS ${source} own REGEX "^(int main\\(|namespace ${name} {$)")
            if(NOT own MATCHES "namespace")
                message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${source}: the test's code belongs in \"namespace ${name} {\" (see tests/README.md)")
            endif()
            if(own MATCHES "int main")
                set(shared OFF)
            endif()
        endif()
    endforeach()
    set(libraries ${ZELTO_TEST_BASE_LIBS} ${ARG_LIBS})
    if(shared)
        # The test's objects, as a target of the test's name (a folder's own settings for the test
        # apply to them); the folder's program compiles and links them at the folder's end.
        add_library(${name} OBJECT ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE ${libraries})
        target_compile_definitions(${name} PRIVATE ZELTO_TEST_NAME="${name}")
        target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/testprogram.h)
        get_directory_property(folder_tests ZELTO_FOLDER_TESTS)
        if(NOT folder_tests)
            cmake_language(EVAL CODE "cmake_language(DEFER CALL _zelto_test_program)")
        endif()
        set_property(DIRECTORY APPEND PROPERTY ZELTO_FOLDER_TESTS ${name})
        set_property(DIRECTORY APPEND PROPERTY ZELTO_FOLDER_TEST_LIBS ${ARG_LIBS})
    else()
        add_executable(${name} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE ${libraries})
        _zelto_test_link_flags(${name})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        if(ZELTO_UNITY_BATCH GREATER 0)
            # One compiler run for the test's own files.
            cmake_language(EVAL CODE "cmake_language(DEFER CALL _zelto_unity [[${name}]] 0)")
        endif()
    endif()
    _zelto_test_flags(${name})
    if(TARGET zelto_pch_test)
        target_precompile_headers(${name} REUSE_FROM zelto_pch_test)
    endif()
    _zelto_test_moc(${name} ${ARG_SOURCES})
    add_test(NAME ${name} COMMAND ${CMAKE_BINARY_DIR}/tests/${name})
    # The timeout only catches a hang: on a loaded machine (ctest -j at twice the cores beside
    # other builds) a test may take many times its usual time, so none gets less than this.
    if(NOT ARG_TIMEOUT OR ARG_TIMEOUT LESS ZELTO_TEST_HANG_SECONDS)
        set(ARG_TIMEOUT ${ZELTO_TEST_HANG_SECONDS})
    endif()
    # Each test program has a home of its own: QtTest's test mode keeps settings under the home
    # folder, and two programs running side by side would otherwise share (and clear) one file.
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABELS}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/testhome/${name};${ZELTO_TEST_QT_ENVIRONMENT};ZELTO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZELTO_BUILD_DIR=${CMAKE_BINARY_DIR};ZELTO_PGTEST_DIR=${ZELTO_PGTEST_DIR}")
    if("db" IN_LIST ARG_LABELS OR "e2e" IN_LIST ARG_LABELS)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pg)
    endif()
    list(FILTER ZELTO_TEST_COSTS INCLUDE REGEX "^${name}=")
    if(ZELTO_TEST_COSTS)
        string(REGEX REPLACE "^[^=]*=" "" cost "${ZELTO_TEST_COSTS}")
        set_tests_properties(${name} PROPERTIES COST ${cost})
    endif()
endfunction()

# _zelto_test_program(): at the end of a test folder in a unity build, the program that links the
# folder's tests, and a hard link to it by each test's name. A hard link, not a symbolic one: the
# running program's path (/proc/self/exe), which the client keeps its files beside, is the test's
# own, as it would be on its own. Up to ZELTO_TEST_BATCH tests share a compiler run, in the order
# the folder lists them: each test's code lives in a namespace of its test's name (zelto_test
# checks it), so the tests of a run declare no name twice and the program's classes, inline
# functions and template instances are each one test's. A test with definitions or include
# folders of its own shares a run only with tests that have the same, and one that needs CMake's
# moc step compiles alone.
function(_zelto_test_program)
    get_directory_property(tests ZELTO_FOLDER_TESTS)
    get_directory_property(libraries ZELTO_FOLDER_TEST_LIBS)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    set(program zelto_tests_${folder})
    set(objects)
    set(links)
    set(groups)
    set(runs 0)
    foreach(test IN LISTS tests)
        list(APPEND objects $<TARGET_OBJECTS:${test}>)
        list(APPEND links COMMAND ln -f $<TARGET_FILE:${program}> ${CMAKE_BINARY_DIR}/tests/${test})
        get_target_property(sources ${test} SOURCES)
        set(alone OFF)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.(cpp|h)$")
                set(alone ON)
            endif()
        endforeach()
        get_target_property(automoc ${test} AUTOMOC)
        if(automoc OR alone)
            _zelto_unity(${test} 0)
            continue()
        endif()
        # A run compiles with its first test's settings: tests with definitions or include
        # folders of their own (beyond the test's name and its moc output) share a run only with
        # tests that have the same.
        get_target_property(definitions ${test} COMPILE_DEFINITIONS)
        get_target_property(includes ${test} INCLUDE_DIRECTORIES)
        list(FILTER definitions EXCLUDE REGEX "^ZELTO_TEST_NAME=")
        list(REMOVE_ITEM includes ${CMAKE_CURRENT_BINARY_DIR}/${test}_moc)
        string(SHA1 settings "${definitions}|${includes}")
        # The first run of the same settings with room left, else a new one.
        set(chosen -1)
        set(index 0)
        while(index LESS runs)
            list(LENGTH run_${index} count)
            if(run_${index}_settings STREQUAL settings AND count LESS ZELTO_TEST_BATCH)
                set(chosen ${index})
                break()
            endif()
            math(EXPR index "${index} + 1")
        endwhile()
        if(chosen EQUAL -1)
            set(chosen ${runs})
            set(run_${chosen})
            set(run_${chosen}_settings ${settings})
            math(EXPR runs "${runs} + 1")
        endif()
        list(APPEND run_${chosen} ${test})
    endforeach()
    set(index 0)
    while(index LESS runs)
        set(batch ${run_${index}})
        list(LENGTH batch count)
        if(count EQUAL 1)
            _zelto_unity(${batch} 0)
            math(EXPR index "${index} + 1")
            continue()
        endif()
        # The run compiles as part of its first test's objects.
        list(GET batch 0 first)
        set(content "// Made by CMake: one compiler run for these tests.\n")
        foreach(test IN LISTS batch)
            string(APPEND content "#undef ZELTO_TEST_NAME\n#define ZELTO_TEST_NAME \"${test}\"\n")
            get_target_property(sources ${test} SOURCES)
            foreach(source IN LISTS sources)
                if(source MATCHES "\\.cpp$")
                    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE file)
                    file(RELATIVE_PATH relative ${CMAKE_CURRENT_BINARY_DIR}/${program}_unity ${file})
                    string(APPEND content "#include \"${relative}\"\n")
                    set_source_files_properties(${file} PROPERTIES HEADER_FILE_ONLY ON)
                endif()
            endforeach()
            if(NOT test STREQUAL first)
                get_target_property(linked ${test} LINK_LIBRARIES)
                get_target_property(includes ${test} INCLUDE_DIRECTORIES)
                target_link_libraries(${first} PRIVATE ${linked})
                target_include_directories(${first} PRIVATE ${includes})
                if(TARGET ${test}_moc)
                    add_dependencies(${first} ${test}_moc)
                endif()
            endif()
        endforeach()
        set(unity ${CMAKE_CURRENT_BINARY_DIR}/${program}_unity/batch_${index}.cpp)
        file(GENERATE OUTPUT ${unity} CONTENT "${content}")
        target_sources(${first} PRIVATE ${unity})
        math(EXPR index "${index} + 1")
    endwhile()
    add_executable(${program} ${CMAKE_SOURCE_DIR}/tests/support/testprograms.cpp ${objects})
    list(REMOVE_DUPLICATES libraries)
    target_link_libraries(${program} PRIVATE ${ZELTO_TEST_BASE_LIBS} ${libraries})
    target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    _zelto_test_flags(${program})
    _zelto_test_link_flags(${program})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/programs AUTOMOC OFF)
    add_custom_command(TARGET ${program} POST_BUILD ${links} VERBATIM)
endfunction()
