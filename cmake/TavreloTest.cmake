# tavrelo_add_test(<name> SOURCES <files> LIBS <targets> [GUI])
# One executable per unit; widget tests run on the offscreen platform.
function(tavrelo_add_test name)
    cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test tavrelo_options ${T_LIBS})
    target_compile_definitions(${name} PRIVATE TAVRELO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                               TAVRELO_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
