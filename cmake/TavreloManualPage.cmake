# cmake -P: one manual page from a program's --help and --version (see TavreloManual.cmake).
#   HELP2MAN PROGRAM COMMAND VERSION DESCRIPTION STAGE PROGRAM_DIR PREFIX PAGE [SECTIONS]
# SECTIONS: a help2man include file with the sections --help does not hold, or empty.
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
set(sections)
if(SECTIONS)
    set(sections "--include=${SECTIONS}")
endif()
execute_process(
    COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 "--name=${DESCRIPTION}"
            "--version-string=${COMMAND} ${VERSION}" ${sections} --output=${raw} ${COMMAND}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed for ${COMMAND}")
endif()
# The stage's folders as the installed ones, in the help as printed and as help2man writes it in roff
# (a backslash as \e, a hyphen as \-): a build folder with a hyphen in its path is caught too.
function(roff_text text result)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()
function(replace_folder staged installed)
    roff_text("${staged}" staged_roff)
    roff_text("${installed}" installed_roff)
    string(REPLACE "${staged_roff}" "${installed_roff}" text "${text}")
    string(REPLACE "${staged}" "${installed}" text "${text}")
    set(text "${text}" PARENT_SCOPE)
endfunction()
file(READ "${raw}" text)
replace_folder("${STAGE}/home" "~")
replace_folder("${STAGE}" "${PREFIX}")
roff_text("${STAGE}" stage_roff)
string(FIND "${text}" "${STAGE}" plain_at)
string(FIND "${text}" "${stage_roff}" roff_at)
if(NOT plain_at EQUAL -1 OR NOT roff_at EQUAL -1)
    message(FATAL_ERROR "The manual page of ${COMMAND} still names the build folder ${STAGE}")
endif()
file(WRITE "${raw}" "${text}")
execute_process(COMMAND gzip -9nf "${raw}" COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${raw}.gz" "${PAGE}")
file(REMOVE_RECURSE "${STAGE}")
