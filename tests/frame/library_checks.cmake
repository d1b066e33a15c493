# Helpers of the library shape checks (check_library.cmake for the shared
# object, check_static_library.cmake for the archive), read by cmake -P.

# Stops unless every named variable is set (by -D on the command line).
function(strutil_require_vars)
  foreach(var ${ARGN})
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${var} not set")
    endif()
  endforeach()
endfunction()

# Sets <out> to the sorted names listed in <exports_dir>/*.txt.
function(strutil_expected_exports out exports_dir)
  file(GLOB lists "${exports_dir}/*.txt")
  set(expected)
  foreach(f ${lists})
    file(STRINGS "${f}" names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
    list(APPEND expected ${names})
  endforeach()
  list(SORT expected)
  set(${out} ${expected} PARENT_SCOPE)
endfunction()

# Stops when the sorted lists <actual> and <expected> differ, naming what is
# missing and what is unexpected among <what>.
function(strutil_compare_names actual expected what)
  if(NOT actual STREQUAL expected)
    set(missing ${expected})
    list(REMOVE_ITEM missing ${actual})
    set(extra ${actual})
    list(REMOVE_ITEM extra ${expected})
    message(FATAL_ERROR "${what} differ from exports/*.txt\n"
            "  missing: ${missing}\n  unexpected: ${extra}")
  endif()
endfunction()

# Stops when any of the directories appears in the bytes of <file>.
function(strutil_check_no_build_path file)
  foreach(dir ${ARGN})
    file(STRINGS "${file}" hits REGEX ".*${dir}.*")
    if(hits)
      message(FATAL_ERROR "build path ${dir} found in ${file}: ${hits}")
    endif()
  endforeach()
  message(STATUS "no build path in the library")
endfunction()
