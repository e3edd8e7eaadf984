# Configures tests/native with the machine's own compiler (not the cross
# toolchain), builds it and runs its tests. cmake -DSOURCE=... -DBINARY=...
# -DJOBS=... -P RunNative.cmake
foreach(step configure build run)
    if(step STREQUAL configure)
        set(command ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja
            -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=c++)
    elseif(step STREQUAL build)
        set(command ${CMAKE_COMMAND} --build ${BINARY} --parallel ${JOBS})
    else()
        set(command ${BINARY}/page_decisions_native)
    endif()
    execute_process(COMMAND ${command} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "native ${step} failed: ${result}")
    endif()
endforeach()
