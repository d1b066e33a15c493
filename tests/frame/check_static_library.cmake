# Checks the shape of the static library of a BUILD_SHARED_LIBS=OFF build
# (run with cmake -P):
#  - the archive holds one object, so a consumer that calls any function
#    links all of the library, load-time constructors included;
#  - that object defines exactly the names in exports/*.txt as global
#    symbols, every other definition being local;
#  - no source or build path appears in its bytes.
include("${CMAKE_CURRENT_LIST_DIR}/library_checks.cmake")
strutil_require_vars(NM AR LIBRARY EXPORTS_DIR SOURCE_DIR BINARY_DIR)
strutil_expected_exports(expected "${EXPORTS_DIR}")

execute_process(COMMAND "${AR}" t "${LIBRARY}"
                OUTPUT_VARIABLE members RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ar failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" members "${members}")
list(LENGTH members n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "${LIBRARY} must hold one object, holds: ${members}")
endif()

execute_process(COMMAND "${NM}" -g --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" nm_lines "${nm_out}")
set(actual)
foreach(line ${nm_lines})
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ ]+)$")
    list(APPEND actual "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT actual)
strutil_compare_names("${actual}" "${expected}" "global symbols")
list(LENGTH actual n)
message(STATUS "${members}: ${n} global names, as listed; everything else local")

strutil_check_no_build_path("${LIBRARY}" "${SOURCE_DIR}" "${BINARY_DIR}")
