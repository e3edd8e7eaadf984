# Plants includes that break the rooms' rules, each in a copy of src/ of its
# own, and expects the room check to fail naming the file, the line and the
# rule.
#   cmake -DNORVAK_ROOM_ROOT=<src> -DNORVAK_ROOM_RULES=<rules>
#         -DNORVAK_ROOM_CHECK=<RoomRules.cmake> -DWORK=<folder> -P PlantedIncludes.cmake

cmake_minimum_required(VERSION 3.20)

# One case a line: the file, the text appended to it, and what the check
# must print.
set(cases
    "controls/SkinDraw.cpp|#include \"page/MainDlg.h\"|controls may not include page/MainDlg.h (controls uses system, toolkit)"
    "system/Clock.cpp|#include \"frame/ModuleContext.h\"|system may not include frame/ModuleContext.h (system uses toolkit)"
    "page/MainDlg.cpp|#include \"dll/ModuleState.h\"|page may not include dll/ModuleState.h (page uses controls, settings, formats, frame, protocol, system, toolkit)"
    "toolkit/Window.h|#include <settings/AddressText.h>|toolkit may not include settings/AddressText.h (toolkit uses no other room)"
    "settings/TextScan.h|  #  include \"dialogs/DlgLog.h\"|settings may not include dialogs/DlgLog.h (settings uses system, protocol, formats)"
    "extra/Helper.h|#include \"toolkit/Window.h\"|extra/: not a room of the build"
)

set(failed 0)
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 planted)
    list(GET parts 2 expected)
    math(EXPR index "${index} + 1")
    set(tree ${WORK}/case${index})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    file(COPY ${NORVAK_ROOM_ROOT}/ DESTINATION ${tree} PATTERN images EXCLUDE)

    # The planted include goes on a line of its own at the end of the file.
    set(text "")
    if(EXISTS ${tree}/${file})
        file(READ ${tree}/${file} text)
    endif()
    file(WRITE ${tree}/${file} "${text}${planted}\n")
    string(REGEX MATCHALL "\n" newlines "${text}")
    list(LENGTH newlines line)
    math(EXPR line "${line} + 1")

    execute_process(
        COMMAND ${CMAKE_COMMAND} -DNORVAK_ROOM_ROOT=${tree} -DNORVAK_ROOM_RULES=${NORVAK_ROOM_RULES}
            -P ${NORVAK_ROOM_CHECK}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(file MATCHES "^extra/")
        set(where "${tree}/")
    else()
        set(where "${tree}/${file}:${line}: ")
    endif()
    string(FIND "${output}" "${where}${expected}" found)
    if(result EQUAL 0 OR found EQUAL -1)
        message("${file}: planted '${planted}': expected a failure with\n  ${where}${expected}\n"
                "got exit status ${result} and:\n${output}")
        math(EXPR failed "${failed} + 1")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()

if(failed GREATER 0)
    message(FATAL_ERROR "${failed} planted include(s) not caught as expected")
endif()
