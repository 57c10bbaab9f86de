# Compiles PROBE with the exact flags of a real source of one layer (the first entry of the
# compilation database whose file lies under LIKE): once as it is, which must compile, and once with
# COVERTAKE_PROBE_FORBIDDEN defined, which must fail with an error matching EXPECT. So a forbidden
# include is refused by the layer's own include path, and the probe does not fail for another reason.
#
#   cmake -DDATABASE=<compile_commands.json> -DLIKE=<folder> -DPROBE=<file> -DEXPECT=<regex> -P CompileLike.cmake

foreach(var DATABASE LIKE PROBE EXPECT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompileLike: ${var} is not set")
  endif()
endforeach()

file(READ ${DATABASE} database)
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")
set(command "")
foreach(i RANGE ${last})
  string(JSON file GET "${database}" ${i} file)
  string(FIND "${file}" "${LIKE}/" at)
  if(at EQUAL 0)
    string(JSON command GET "${database}" ${i} command)
    string(JSON directory GET "${database}" ${i} directory)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "CompileLike: no source under ${LIKE} in ${DATABASE}")
endif()

# The same command without its output, dependency file and source: only the flags stay.
separate_arguments(words UNIX_COMMAND "${command}")
set(flags "")
set(skip_next FALSE)
foreach(word IN LISTS words)
  if(skip_next)
    set(skip_next FALSE)
  elseif(word MATCHES "^-(o|MT|MF|MQ)$")
    set(skip_next TRUE)
  elseif(word MATCHES "^-(c|MD|MMD)$" OR word STREQUAL "${file}")
  else()
    list(APPEND flags "${word}")
  endif()
endforeach()

execute_process(COMMAND ${flags} -fsyntax-only ${PROBE} WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE allowed_result ERROR_VARIABLE allowed_errors)
if(NOT allowed_result EQUAL 0)
  message(FATAL_ERROR "CompileLike: the probe does not compile like ${LIKE} even without the forbidden include:\n"
                      "${allowed_errors}")
endif()

execute_process(COMMAND ${flags} -DCOVERTAKE_PROBE_FORBIDDEN -fsyntax-only ${PROBE} WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE forbidden_result ERROR_VARIABLE forbidden_errors)
if(forbidden_result EQUAL 0)
  message(FATAL_ERROR "CompileLike: the forbidden include of ${PROBE} compiles like ${LIKE}")
endif()
if(NOT forbidden_errors MATCHES "${EXPECT}")
  message(FATAL_ERROR "CompileLike: the forbidden include failed for another reason than '${EXPECT}':\n"
                      "${forbidden_errors}")
endif()
message(STATUS "refused as expected: ${EXPECT}")
