# Checks that the files of every room include only what the room may use.
#   cmake -DNORVAK_ROOM_ROOT=<src> -DNORVAK_ROOM_RULES=<rules> -P RoomRules.cmake
# The rules are the rooms of src/CMakeLists.txt with the rooms each uses, as
# "room:used,used|room:..." (no list separators, so that they pass through a
# build command). A file of a room may include a header of its own room, of
# a room it uses and res/resource.h; a quoted include that names a folder,
# or an angle include that names a room, is checked. Every folder of the
# root but res/ must be a room. Each broken rule is printed as file:line
# with the rule; the script fails when there is one.

cmake_minimum_required(VERSION 3.20)

if(NOT NORVAK_ROOM_ROOT OR NOT NORVAK_ROOM_RULES)
    message(FATAL_ERROR "RoomRules.cmake needs NORVAK_ROOM_ROOT and NORVAK_ROOM_RULES")
endif()

string(REPLACE "|" ";" rules "${NORVAK_ROOM_RULES}")
set(rooms)
foreach(rule IN LISTS rules)
    string(FIND "${rule}" ":" colon)
    string(SUBSTRING "${rule}" 0 ${colon} room)
    math(EXPR rest "${colon} + 1")
    string(SUBSTRING "${rule}" ${rest} -1 uses)
    string(REPLACE "," ";" uses "${uses}")
    list(APPEND rooms ${room})
    set(uses_${room} ${uses})
endforeach()

set(broken 0)
macro(report text)
    message("${text}")
    math(EXPR broken "${broken} + 1")
endmacro()

file(GLOB entries RELATIVE ${NORVAK_ROOM_ROOT} ${NORVAK_ROOM_ROOT}/*)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${NORVAK_ROOM_ROOT}/${entry} AND NOT entry STREQUAL "res"
       AND NOT entry IN_LIST rooms)
        report("${NORVAK_ROOM_ROOT}/${entry}/: not a room of the build (src/CMakeLists.txt)")
    endif()
endforeach()

foreach(room IN LISTS rooms)
    if(uses_${room})
        string(REPLACE ";" ", " allowed "${uses_${room}}")
    else()
        set(allowed "no other room")
    endif()
    file(GLOB_RECURSE files RELATIVE ${NORVAK_ROOM_ROOT}
        ${NORVAK_ROOM_ROOT}/${room}/*.h ${NORVAK_ROOM_ROOT}/${room}/*.cpp
        ${NORVAK_ROOM_ROOT}/${room}/*.c)
    list(SORT files)
    foreach(file IN LISTS files)
        # One list element a line: the list's own separators and brackets
        # in the text are taken out first, so that the line numbers hold.
        file(READ ${NORVAK_ROOM_ROOT}/${file} text)
        string(REGEX REPLACE "[][;\\]" " " text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
                continue()
            endif()
            set(quote "${CMAKE_MATCH_1}")
            set(header "${CMAKE_MATCH_2}")
            if(NOT header MATCHES "^([^/]+)/")
                continue()
            endif()
            set(folder "${CMAKE_MATCH_1}")
            if(quote STREQUAL "<" AND NOT folder IN_LIST rooms AND NOT folder STREQUAL "res")
                continue()
            endif()
            if(folder STREQUAL room OR folder IN_LIST uses_${room} OR header STREQUAL "res/resource.h")
                continue()
            endif()
            report("${NORVAK_ROOM_ROOT}/${file}:${number}: ${room} may not include ${header} (${room} uses ${allowed})")
        endforeach()
    endforeach()
endforeach()

if(broken GREATER 0)
    message(FATAL_ERROR "${broken} include(s) break the rooms' rules")
endif()
