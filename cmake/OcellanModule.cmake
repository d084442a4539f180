# One static library per subsystem folder: every .cpp/.h in the folder, included as
# "module/file.h" from src/ (or from the repository root for the companion).
function(ocellan_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;RESOURCES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(ocellan_${name} STATIC ${sources} ${ARG_RESOURCES})
    target_include_directories(ocellan_${name} PUBLIC
        ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(ocellan_${name} PUBLIC ${ARG_DEPS})
endfunction()

# One Qt Test executable per tests/<module>/tst_*.cpp, registered with CTest and run
# offscreen. Other .cpp files in the folder are shared by that folder's tests.
function(ocellan_tests module)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(GLOB shared CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER shared EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
    foreach(test ${tests})
        get_filename_component(test_name ${test} NAME_WE)
        set(target ${module}_${test_name})
        add_executable(${target} ${test} ${shared})
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${target} PRIVATE ${ARG_DEPS} Qt6::Test)
        target_compile_definitions(${target} PRIVATE
            OCELLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" OCELLAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
        add_test(NAME ${module}/${test_name} COMMAND ${target})
        set_tests_properties(${module}/${test_name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 SKIP_RETURN_CODE 77)
    endforeach()
endfunction()
