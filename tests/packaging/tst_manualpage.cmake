# cmake -P: a manual page made in a build folder whose path has a hyphen names the installed
# folders and none of the build's (help2man writes a hyphen as \-, a backslash as \e).
#   HELP2MAN PROGRAM (the client) PAGE_SCRIPT (cmake/TavreloManualPage.cmake) WORK (a folder of its own)
file(REMOVE_RECURSE "${WORK}")
set(stage "${WORK}/build-with-hyphen/manual/client")
set(page "${WORK}/tavrelo-client.1.gz")
execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DHELP2MAN=${HELP2MAN}" "-DPROGRAM=${PROGRAM}" -DCOMMAND=tavrelo-client -DVERSION=0.1
            -DDESCRIPTION=desk "-DSTAGE=${stage}" -DPROGRAM_DIR=lib/tavrelo/bin -DPREFIX=/usr "-DPAGE=${page}"
            -P "${PAGE_SCRIPT}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the manual page was not made")
endif()
execute_process(COMMAND gzip -dc "${page}" OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\\-" "-" text "${text}")
string(REPLACE "\\e" "\\" text "${text}")
string(FIND "${text}" "${WORK}" build_at)
if(NOT build_at EQUAL -1)
    message(FATAL_ERROR "the manual page names the build folder ${WORK}:\n${text}")
endif()
foreach(installed "~/.config/tavrelo" "/usr/share/tavrelo")
    string(FIND "${text}" "${installed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the manual page does not name ${installed}:\n${text}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
