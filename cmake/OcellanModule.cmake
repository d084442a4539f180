# Headers nearly every file of a kind includes, compiled once per target (precompiled headers):
# the Qt core for every library and test, the widgets for the libraries that draw, Qt Test for
# the tests.
set(OCELLAN_CORE_PRECOMPILED
    <QByteArray> <QHash> <QList> <QMetaType> <QObject> <QPointer> <QString> <QStringList>
    <QVariant> <QVariantList> <QVariantMap> <functional> <memory>)
set(OCELLAN_WIDGETS_PRECOMPILED ${OCELLAN_CORE_PRECOMPILED} <QWidget>)
set(OCELLAN_TESTS_PRECOMPILED ${OCELLAN_CORE_PRECOMPILED} <QSignalSpy> <QTest>)

# One static library per subsystem folder: every .cpp/.h in the folder, included as
# "module/file.h" from src/ (or from the repository root for the companion). WIDGETS
# precompiles the widget headers too.
function(ocellan_module name)
    cmake_parse_arguments(ARG "WIDGETS" "" "DEPS;RESOURCES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(ocellan_${name} STATIC ${sources} ${ARG_RESOURCES})
    target_include_directories(ocellan_${name} PUBLIC
        ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(ocellan_${name} PUBLIC ${ARG_DEPS})
    if(ARG_WIDGETS)
        target_precompile_headers(ocellan_${name} PRIVATE ${OCELLAN_WIDGETS_PRECOMPILED})
    else()
        target_precompile_headers(ocellan_${name} PRIVATE ${OCELLAN_CORE_PRECOMPILED})
    endif()
endfunction()

# What fails any test that prints it, whatever the test itself concluded: an internal
# inconsistency reported anywhere in its run (its own process or a program it runs, during a
# check or after the last one). A test that provokes one on purpose expects it with
# QTest::ignoreMessage, which keeps it out of the output. Set on every test entry.
set(OCELLAN_TEST_FAILURE_PATTERN "Internal inconsistency")

# One Qt Test executable per tests/<module>/tst_*.cpp, registered with CTest and run
# offscreen. The other .cpp and .h files of the folder (fixtures shared by its tests) are
# compiled once, into the folder's support library that each test links; every test links
# the test kit (tests/support/testkit). The folder's tests share one precompiled header.
#
# SHARDS name=count runs tst_<name> as count CTest entries (<module>/<name>/0 …), each taking
# every count-th row of its data tables (tests/support/testkit/testshard.h).
function(ocellan_tests module)
    cmake_parse_arguments(ARG "" "" "DEPS;SHARDS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(GLOB shared CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER shared EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
    set(support)
    if(shared)
        set(support ${module}_testsupport)
        add_library(${support} STATIC ${shared})
        target_include_directories(${support} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${support} PUBLIC ${ARG_DEPS} ocellan_testkit Qt6::Test)
    endif()
    set(shards)
    foreach(entry ${ARG_SHARDS})
        string(REPLACE "=" ";" entry ${entry})
        list(GET entry 0 shard_test)
        list(GET entry 1 shard_count)
        set(shards_${shard_test} ${shard_count})
    endforeach()
    set(pch_owner)
    foreach(test ${tests})
        get_filename_component(test_name ${test} NAME_WE)
        set(target ${module}_${test_name})
        add_executable(${target} ${test})
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${target} PRIVATE ${support} ${ARG_DEPS} ocellan_testkit Qt6::Test)
        # Executables share flags among themselves, not with libraries (position-independent
        # executables), so the first test of the folder compiles the header for the others.
        if(pch_owner)
            target_precompile_headers(${target} REUSE_FROM ${pch_owner})
        else()
            target_precompile_headers(${target} PRIVATE ${OCELLAN_TESTS_PRECOMPILED})
            set(pch_owner ${target})
        endif()
        string(REPLACE "tst_" "" short_name ${test_name})
        if(DEFINED shards_${short_name})
            math(EXPR last "${shards_${short_name}} - 1")
            foreach(shard RANGE ${last})
                set(entry ${module}/${test_name}/${shard})
                add_test(NAME ${entry} COMMAND ${target})
                set_tests_properties(${entry} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
                    FAIL_REGULAR_EXPRESSION "${OCELLAN_TEST_FAILURE_PATTERN}"
                    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OCELLAN_TEST_SHARD=${shard}/${shards_${short_name}}")
            endforeach()
        else()
            add_test(NAME ${module}/${test_name} COMMAND ${target})
            set_tests_properties(${module}/${test_name} PROPERTIES
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 SKIP_RETURN_CODE 77
                FAIL_REGULAR_EXPRESSION "${OCELLAN_TEST_FAILURE_PATTERN}")
        endif()
    endforeach()
endfunction()
