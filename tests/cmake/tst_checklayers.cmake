# The include check of the layers on small source trees: each case is one
# file with one include, and whether the check must refuse it. Run as:
#   cmake -DCHECKER=<cmake/CheckLayers.cmake> -DWORK_DIR=<scratch folder> -P tst_checklayers.cmake

# file | include as written | refused
set(cases
    "ledger/A.cpp|#include \"warehouse/B.h\"|ON"
    "ledger/A.cpp|#include \"../warehouse/B.h\"|ON"
    "ledger/A.cpp|#include <banks/B.h>|ON"
    "ledger/A.cpp|  #  include \"./../warehouse/B.h\"|ON"
    "ledger/A.cpp|#include \"ledger/../warehouse/B.h\"|ON"
    "ledger/A.cpp|#include \"../app/B.h\"|ON"
    "core/A.cpp|#include \"../ui/B.h\"|ON"
    "home/data/A.cpp|#include \"../../banks/B.h\"|ON"
    "ledger/A.cpp|#include \"../core/B.h\"|OFF"
    "ledger/A.cpp|#include \"B.h\"|OFF"
    "ledger/A.cpp|#include <QString>|OFF"
    "ledger/A.cpp|#include <sys/stat.h>|OFF"
    "home/A.cpp|#include \"data/B.h\"|OFF"
    "home/data/A.cpp|#include \"../B.h\"|OFF"
    "app/A.cpp|#include <banks/B.h>|OFF")
set(targets warehouse/B.h banks/B.h app/B.h ui/B.h core/B.h ledger/B.h home/B.h home/data/B.h)

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    list(GET parts 2 refused)
    math(EXPR index "${index} + 1")
    set(tree "${WORK_DIR}/case${index}/src")
    file(REMOVE_RECURSE "${WORK_DIR}/case${index}")
    foreach(target IN LISTS targets)
        file(WRITE "${tree}/${target}" "#pragma once\n")
    endforeach()
    file(WRITE "${tree}/${file}" "// a case\n${line}\nint a;\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECKER}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
        set(wasRefused OFF)
    else()
        set(wasRefused ON)
    endif()
    if(NOT wasRefused STREQUAL refused)
        string(APPEND failures "\n  ${file}: ${line} (refused: ${wasRefused}, expected ${refused})")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
    message(FATAL_ERROR "The layer check judged wrongly:${failures}")
endif()
