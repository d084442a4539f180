# Test code is compiled for a quick build rather than for speed: no optimisation and line
# tables only (the product code it tests keeps -O2 and full debug information). Most of a test
# source's cost is the headers it parses, which a precompiled header of a test folder does not
# repay (every compilation maps the quarter-gigabyte file), so tests have none.
set(OCELLAN_TEST_CODE_OPTIONS -O0 -g1)
function(ocellan_test_code target)
    target_compile_options(${target} PRIVATE ${OCELLAN_TEST_CODE_OPTIONS})
endfunction()

# One static library per subsystem folder: every .cpp/.h in the folder (and in the folders
# named by SUBDIRS, for a module grouped by role), included as "module/file.h" from src/ (or
# from the repository root for the companion), compiled in unity batches. A precompiled header does not pay beside the batches: it spares a few batches the
# Qt headers but costs a compilation of its own, and every compilation maps its 160 MB.
function(ocellan_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;RESOURCES;SUBDIRS" ${ARGN})
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(subdir IN LISTS ARG_SUBDIRS)
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    add_library(ocellan_${name} STATIC ${sources} ${ARG_RESOURCES})
    target_include_directories(ocellan_${name} PUBLIC
        ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(ocellan_${name} PUBLIC ${ARG_DEPS})
    ocellan_unity_build(ocellan_${name})
endfunction()

# Compiles a target's sources a batch at a time, each batch as one source that includes its
# files, so that the Qt headers they share are parsed once per batch instead of once per file.
# A file whose file-local names clash with another file of the target compiles on its own
# (SKIP_UNITY_BUILD_INCLUSION). OCELLAN_UNITY_BUILD=OFF compiles every file on its own.
#
# The batches are written here rather than by CMake's UNITY_BUILD, whose batch files include
# their sources by absolute path: ours include them relative to the batch file, so that two
# checkouts at different paths compile identical batches and share the compiler cache. They
# are formed at the end of the folder's CMakeLists.txt, once every file's properties are set.
# Once the minimum CMake writes relocatable unity batches (sources included relative to the
# batch), its UNITY_BUILD and UNITY_BUILD_BATCH_SIZE properties replace these batches and the
# OCELLAN_UNITY_BUILD and OCELLAN_UNITY_BATCH_SIZE options; once the minimum Qt offers Qt Test's
# batching of several tests into one program, that replaces the grouped test programs below and
# the OCELLAN_GROUPED_TEST and OCELLAN_GROUPED_PROGRAM variables that choose their test.
function(ocellan_unity_build target)
    if(OCELLAN_UNITY_BUILD)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL ocellan_write_unity_batches ${target})")
    endif()
endfunction()

function(ocellan_write_unity_batches target)
    get_target_property(sources ${target} SOURCES)
    # A batch member is marked as compiled elsewhere, a property of its folder rather than of
    # the target, so a file that another target of the folder compiles stays out of the batches.
    set(shared)
    get_property(neighbours DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    foreach(neighbour IN LISTS neighbours)
        if(NOT neighbour STREQUAL target)
            get_target_property(neighbour_sources ${neighbour} SOURCES)
            foreach(source IN LISTS neighbour_sources)
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
                list(APPEND shared ${source})
            endforeach()
        endif()
    endforeach()
    set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
    set(batches)
    set(members)
    set(content "")
    set(count 0)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
        if(skip)
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        if(source IN_LIST shared)
            continue()
        endif()
        file(RELATIVE_PATH relative ${batch_dir} ${source})
        list(APPEND members ${source})
        ocellan_fill_batch(${batch_dir} "" ${OCELLAN_UNITY_BATCH_SIZE} "#include \"${relative}\"\n")
    endforeach()
    ocellan_fill_batch(${batch_dir} "" ${OCELLAN_UNITY_BATCH_SIZE} "")
    if(members)
        set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${batches})
    endif()
endfunction()

# Adds the text of one member to the batch being filled (the caller's content and count) and
# writes the batch, after header, once it holds size members; with no text, writes what is left.
# Each batch written is appended to the caller's batches.
function(ocellan_fill_batch batch_dir header size text)
    if(NOT text STREQUAL "")
        string(APPEND content "${text}")
        math(EXPR count "${count} + 1")
    endif()
    if(count GREATER 0 AND (count EQUAL size OR text STREQUAL ""))
        ocellan_write_batch(${batch_dir} batches "${header}${content}")
        set(content "")
        set(count 0)
    endif()
    set(content "${content}" PARENT_SCOPE)
    set(count ${count} PARENT_SCOPE)
    set(batches ${batches} PARENT_SCOPE)
endfunction()

# Writes the next batch file of batch_dir, touching it only when its text changes so that a
# new configure rebuilds nothing, and appends its path to the list named batches_var.
function(ocellan_write_batch batch_dir batches_var content)
    list(LENGTH ${batches_var} index)
    set(batch ${batch_dir}/batch_${index}.cpp)
    file(WRITE ${batch}.new "/* Compiles these sources as one (see ocellan_unity_build). */\n${content}")
    file(COPY_FILE ${batch}.new ${batch} ONLY_IF_DIFFERENT)
    file(REMOVE ${batch}.new)
    list(APPEND ${batches_var} ${batch})
    set(${batches_var} ${${batches_var}} PARENT_SCOPE)
endfunction()

# What fails any test that prints it, whatever the test itself concluded: an internal
# inconsistency reported anywhere in its run (its own process or a program it runs, during a
# check or after the last one). A test that provokes one on purpose expects it with
# QTest::ignoreMessage, which keeps it out of the output. Set on every test entry.
set(OCELLAN_TEST_FAILURE_PATTERN "Internal inconsistency")

# The tests of tests/<module>/tst_*.cpp, each registered with CTest (<module>/tst_<name>) and run
# offscreen. The other .cpp and .h files of the folder (fixtures shared by its tests) are
# compiled once, into the folder's support library that each test links; every test links
# the test kit (tests/support/testkit).
#
# The tests of a folder are compiled in batches (see ocellan_write_test_batches) into one
# program, <module>_tests, and each entry runs it with its test's name. SEPARATE gives every test
# of the folder an executable of its own instead (<module>_tst_<name>), and ALONE name... the
# tests named, for those that link or depend on more than their neighbours.
#
# SHARDS name=count runs tst_<name> as count CTest entries (<module>/<name>/0 …), each taking
# every count-th row of its data tables (tests/support/testkit/testshard.h).
#
# The tests of one program share one link: a name declared at file scope in two of them is one
# name, and one of the two definitions silently wins. Every file-scope declaration of a test
# source sits in an anonymous namespace (scripts/check-test-scope.py checks it).
function(ocellan_tests module)
    cmake_parse_arguments(ARG "SEPARATE" "" "DEPS;SHARDS;ALONE" ${ARGN})
    cmake_language(DEFER CALL ocellan_isolate_tests)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(GLOB shared CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER shared EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
    set(support)
    if(shared)
        set(support ${module}_testsupport)
        add_library(${support} STATIC ${shared})
        target_include_directories(${support} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${support} PUBLIC ${ARG_DEPS} ocellan_testkit Qt6::Test)
        ocellan_test_code(${support})
        ocellan_unity_build(${support})
    endif()
    set(shards)
    foreach(entry ${ARG_SHARDS})
        string(REPLACE "=" ";" entry ${entry})
        list(GET entry 0 shard_test)
        list(GET entry 1 shard_count)
        set(shards_${shard_test} ${shard_count})
    endforeach()
    set(grouped)
    foreach(test ${tests})
        get_filename_component(test_name ${test} NAME_WE)
        string(REPLACE "tst_" "" short_name ${test_name})
        if(ARG_SEPARATE OR short_name IN_LIST ARG_ALONE)
            set(target ${module}_${test_name})
            add_executable(${target} ${test})
            ocellan_test_target(${target} "${support}" "${ARG_DEPS}")
            set(command ${target})
        else()
            list(APPEND grouped ${test})
            set(command ${module}_tests ${test_name})
        endif()
        if(DEFINED shards_${short_name})
            math(EXPR last "${shards_${short_name}} - 1")
            foreach(shard RANGE ${last})
                set(entry ${module}/${test_name}/${shard})
                add_test(NAME ${entry} COMMAND ${command})
                set_tests_properties(${entry} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
                    FAIL_REGULAR_EXPRESSION "${OCELLAN_TEST_FAILURE_PATTERN}"
                    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OCELLAN_TEST_SHARD=${shard}/${shards_${short_name}}")
            endforeach()
        else()
            add_test(NAME ${module}/${test_name} COMMAND ${command})
            set_tests_properties(${module}/${test_name} PROPERTIES
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 SKIP_RETURN_CODE 77
                FAIL_REGULAR_EXPRESSION "${OCELLAN_TEST_FAILURE_PATTERN}")
        endif()
    endforeach()
    if(grouped)
        set(target ${module}_tests)
        add_executable(${target} ${grouped} ${PROJECT_SOURCE_DIR}/tests/support/testkit/groupedtestmain.cpp)
        ocellan_test_target(${target} "${support}" "${ARG_DEPS}")
        # A class of a test source that a batch includes counts as a header's, and may hold the
        # file-local helpers of its test.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        set_source_files_properties(${grouped} PROPERTIES HEADER_FILE_ONLY ON)
        cmake_language(EVAL CODE
            "cmake_language(DEFER CALL ocellan_write_test_batches ${target} ${module} \"${grouped}\")")
    endif()
endfunction()

function(ocellan_test_target target support deps)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${support} ${deps} ocellan_testkit Qt6::Test)
    ocellan_test_code(${target})
endfunction()

# Writes the batches of a folder's grouped tests: each includes a few test sources, named so
# that their QTEST_MAIN registers them (tests/support/testkit/groupedtests.h). A test source
# whose file-local names clash with a neighbour's is marked SKIP_UNITY_BUILD_INCLUSION and gets
# a batch of its own; OCELLAN_UNITY_BUILD=OFF gives every test one.
function(ocellan_write_test_batches target module tests)
    set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
    set(batches)
    set(content "")
    set(count 0)
    set(header "#include \"support/testkit/groupedtests.h\"\n")
    set(size ${OCELLAN_UNITY_BATCH_SIZE})
    if(NOT OCELLAN_UNITY_BUILD)
        set(size 1)
    endif()
    foreach(test IN LISTS tests)
        get_filename_component(test_name ${test} NAME_WE)
        file(RELATIVE_PATH relative ${batch_dir} ${test})
        set(member "#define OCELLAN_GROUPED_TEST ${test_name}\n")
        string(APPEND member "#define OCELLAN_GROUPED_PROGRAM \"${module}_${test_name}\"\n")
        string(APPEND member "#include \"${relative}\"\n")
        string(APPEND member "#undef OCELLAN_GROUPED_TEST\n#undef OCELLAN_GROUPED_PROGRAM\n")
        get_source_file_property(alone ${test} SKIP_UNITY_BUILD_INCLUSION)
        if(alone)
            ocellan_write_batch(${batch_dir} batches "${header}${member}")
        else()
            ocellan_fill_batch(${batch_dir} "${header}" ${size} "${member}")
        endif()
    endforeach()
    ocellan_fill_batch(${batch_dir} "${header}" ${size} "")
    target_sources(${target} PRIVATE ${batches})
endfunction()

# Every test of the folder runs with a Bonjour service type of its own (OCELLAN_SERVICE_TYPE,
# taken from the build folder and the test's name): its Ocellan announces it and the targets it
# starts browse for it, so that no other Ocellan or target on the machine, another test's or a
# person's, meets the test's own. Called at the end of the folder's CMakeLists.txt, after every
# test of it is added. Every test also checks that no entry from the event loop is guarded twice
# (OCELLAN_CHECK_NESTED_GUARDS, platform/guardedcall.h).
function(ocellan_isolate_tests)
    get_property(entries DIRECTORY PROPERTY TESTS)
    foreach(entry ${entries})
        string(MD5 digest "${CMAKE_BINARY_DIR}/${entry}")
        string(SUBSTRING ${digest} 0 12 digest)
        set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT "OCELLAN_SERVICE_TYPE=_oc${digest}._tcp")
        set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT "OCELLAN_CHECK_NESTED_GUARDS=1")
    endforeach()
endfunction()

# The tests and their support programs link the modules as one shared library rather than the
# static libraries the application links: each of ~150 test executables would otherwise copy
# and relink the code it tests. The library holds every module library whole, so each symbol
# exists once; no target may link a module's static library beside it, or a singleton would
# exist twice. The benchmarks link the tests' support libraries, so they link it too (the
# same objects as the application's, reached through the library). Called once, after every
# module, test and benchmark target is defined, with the folders whose targets link it.
function(ocellan_link_tests_to_shared_modules)
    set(modules ocellan_platform ocellan_objectmodel ocellan_wire ocellan_observation
        ocellan_connection ocellan_uikit ocellan_attach ocellan_inspector ocellan_editors
        ocellan_layout ocellan_app ocellan_companion_core)
    set(library_source ${CMAKE_BINARY_DIR}/generated/ocellan_modules.cpp)
    file(WRITE ${library_source}.new "// The module libraries, linked whole into one shared library for the tests.\n")
    file(COPY_FILE ${library_source}.new ${library_source} ONLY_IF_DIFFERENT)
    file(REMOVE ${library_source}.new)
    add_library(ocellan_modules SHARED ${library_source})
    target_link_libraries(ocellan_modules PRIVATE -Wl,--whole-archive ${modules} -Wl,--no-whole-archive)
    target_include_directories(ocellan_modules INTERFACE
        ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(ocellan_modules INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network
        Qt6::DBus Qt6::Svg PkgConfig::ICU)

    set(targets)
    foreach(dir IN LISTS ARGN)
        ocellan_targets_below(${dir} below)
        list(APPEND targets ${below})
    endforeach()
    foreach(target IN LISTS targets)
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(items ${target} ${property})
            if(NOT items)
                continue()
            endif()
            set(rewritten)
            foreach(item IN LISTS items)
                if(item IN_LIST modules)
                    set(item ocellan_modules)
                elseif(item MATCHES "^\\$<LINK_ONLY:(.*)>$" AND CMAKE_MATCH_1 IN_LIST modules)
                    set(item "$<LINK_ONLY:ocellan_modules>")
                endif()
                list(APPEND rewritten "${item}")
            endforeach()
            set_property(TARGET ${target} PROPERTY ${property} "${rewritten}")
        endforeach()
    endforeach()
endfunction()

# Every target defined in dir and the folders below it.
function(ocellan_targets_below dir out_var)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        ocellan_targets_below(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()
