# The GBK, GB18030 and pinyin tables are C++ sources written at build time by tavrelo_text_tables,
# which converts with Qt and ICU and so runs on the build machine only; no program needs ICU.
#
# A native build builds the tool itself (`cmake --build <dir> --target tavrelo_text_tables` builds
# only it, into <dir>/tools/). A cross build is given the build machine's tool instead:
#   -DTAVRELO_TEXT_TABLES_TOOL=<native build dir>/tools/tavrelo_text_tables
if(CMAKE_CROSSCOMPILING)
    set(TAVRELO_TEXT_TABLES_TOOL "" CACHE FILEPATH
        "tavrelo_text_tables built for the build machine (cross builds only)")
    if(NOT EXISTS "${TAVRELO_TEXT_TABLES_TOOL}")
        message(FATAL_ERROR "A cross build runs the build machine's text table tool: build the target "
                            "tavrelo_text_tables in a native build and pass its path as TAVRELO_TEXT_TABLES_TOOL")
    endif()
    add_executable(tavrelo_text_tables IMPORTED)
    set_target_properties(tavrelo_text_tables PROPERTIES IMPORTED_LOCATION "${TAVRELO_TEXT_TABLES_TOOL}")
else()
    find_package(ICU REQUIRED COMPONENTS uc i18n)
    add_subdirectory(tools/texttables)
endif()

# tavrelo_text_table(codes|pinyin <output .cpp>): the rule that writes one table source.
function(tavrelo_text_table kind output)
    add_custom_command(OUTPUT ${output}
                       COMMAND tavrelo_text_tables ${kind} ${output}
                       DEPENDS tavrelo_text_tables
                       COMMENT "Writing the ${kind} tables"
                       VERBATIM)
endfunction()
