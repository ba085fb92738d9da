# Compiles small files the way the build compiles ours (QCoro's Task declared [[nodiscard]] first): tasks that
# are awaited, returned, kept or handed on compile; each dropped one is an error. Then the lint's cast rule
# refuses every cast that would silence the compiler, and lets the kept forms pass.
# cmake -DCXX=<compiler> -DSOURCE_DIR=<source tree> -DINCLUDES=<dir>|<dir>|... -P droppedtasks.cmake

string(REPLACE "|" ";" includes "${INCLUDES}")
list(REMOVE_DUPLICATES includes)
list(REMOVE_ITEM includes /usr/include) # the compiler's own: naming it again breaks #include_next
set(flags -std=c++20 -fPIC -fsyntax-only -Werror=unused-result -x c++
          -include ${SOURCE_DIR}/src/kovkit/core/nodiscardtask.h)
foreach(dir IN LISTS includes)
  list(APPEND flags -isystem ${dir})
endforeach()

set(failures "")
execute_process(COMMAND ${CXX} ${flags} ${CMAKE_CURRENT_LIST_DIR}/kept.cpp.in
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  list(APPEND failures "kept tasks do not compile:\n${output}")
endif()

execute_process(COMMAND ${CXX} ${flags} ${CMAKE_CURRENT_LIST_DIR}/dropped.cpp.in
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCHALL "ignoring returned value of type [^\n]*QCoro::Task" refused "${output}")
list(LENGTH refused count)
if(result EQUAL 0 OR NOT count EQUAL 4)
  list(APPEND failures "expected the 4 dropped tasks to be refused, ${count} were:\n${output}")
endif()

execute_process(COMMAND ${SOURCE_DIR}/scripts/lint-tasks ${CMAKE_CURRENT_LIST_DIR}/hidden.cpp.in
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCHALL "hidden.cpp.in:[0-9]+:" refused "${output}")
list(LENGTH refused count)
if(result EQUAL 0 OR NOT count EQUAL 4)
  list(APPEND failures "expected the lint to refuse the 4 casts, it refused ${count}:\n${output}")
endif()

execute_process(COMMAND ${SOURCE_DIR}/scripts/lint-tasks ${CMAKE_CURRENT_LIST_DIR}/kept.cpp.in
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  list(APPEND failures "the lint refuses kept tasks:\n${output}")
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
