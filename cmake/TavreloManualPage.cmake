# cmake -P: one manual page from a program's --help and --version (see TavreloManual.cmake).
#   HELP2MAN PROGRAM COMMAND VERSION DESCRIPTION STAGE PROGRAM_DIR PREFIX PAGE
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/${PROGRAM_DIR}" "${STAGE}/home")
file(COPY_FILE "${PROGRAM}" "${STAGE}/${PROGRAM_DIR}/${COMMAND}")
# No display, no settings of the build's user: what any machine would print.
foreach(variable DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CONFIG_HOME)
    unset(ENV{${variable}})
endforeach()
set(ENV{HOME} "${STAGE}/home")
# Run by its command name, as a user types it; the program still finds its folder by its file.
set(ENV{PATH} "${STAGE}/${PROGRAM_DIR}:$ENV{PATH}")
get_filename_component(page_stem "${PAGE}" NAME_WLE)
set(raw "${STAGE}/${page_stem}")
execute_process(
    COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 "--name=${DESCRIPTION}"
            "--version-string=${COMMAND} ${VERSION}" --output=${raw} ${COMMAND}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed for ${COMMAND}")
endif()
file(READ "${raw}" text)
string(REPLACE "${STAGE}/home" "~" text "${text}")
string(REPLACE "${STAGE}" "${PREFIX}" text "${text}")
file(WRITE "${raw}" "${text}")
execute_process(COMMAND gzip -9nf "${raw}" COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${raw}.gz" "${PAGE}")
file(REMOVE_RECURSE "${STAGE}")
