# Checks the shape of the static library of a BUILD_SHARED_LIBS=OFF build
# (run with cmake -P):
#  - the archive holds one object, so a consumer that calls any function
#    links all of the library, load-time constructors included;
#  - that object is machine code (ELF, no GCC LTO sections, no LLVM
#    bitcode), so any compiler links it, with or without -flto;
#  - it defines exactly the names in exports/*.txt as global symbols,
#    every other definition being local;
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

set(unpacked "${BINARY_DIR}/static-library-check")
file(REMOVE_RECURSE "${unpacked}")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${AR}" x "${LIBRARY}" WORKING_DIRECTORY "${unpacked}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ar x failed on ${LIBRARY}")
endif()
file(READ "${unpacked}/${members}" magic LIMIT 4 HEX)
if(NOT magic STREQUAL "7f454c46")
  message(FATAL_ERROR "${members} in ${LIBRARY} is no ELF object (LLVM bitcode "
          "from -flto?), magic ${magic}")
endif()
file(STRINGS "${unpacked}/${members}" lto_sections REGEX "^\\.gnu\\.lto_")
if(lto_sections)
  list(GET lto_sections 0 first)
  message(FATAL_ERROR "${members} in ${LIBRARY} holds GCC LTO code (${first})")
endif()
file(REMOVE_RECURSE "${unpacked}")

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
