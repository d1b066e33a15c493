# Checks the shape of the shipped shared library (run with cmake -P):
#  - its dynamic symbol table defines exactly the names in exports/*.txt,
#    each as the default version of the node STRUTIL_<major>;
#  - its SONAME is libstrutil.so.<major> and it needs only the C library
#    (C_LIBRARY, by default glibc's libc.so.6);
#  - no source or build path appears in its bytes.
include("${CMAKE_CURRENT_LIST_DIR}/library_checks.cmake")
strutil_require_vars(NM READELF LIBRARY EXPORTS_DIR SOURCE_DIR BINARY_DIR)
strutil_expected_exports(expected "${EXPORTS_DIR}")

execute_process(COMMAND "${READELF}" -d -V "${LIBRARY}"
                OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
if(NOT DEFINED C_LIBRARY)
  set(C_LIBRARY libc.so.6)  # glibc's; musl's is libc.so
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dyn}")
if(NOT needed STREQUAL "Shared library: [${C_LIBRARY}]")
  message(FATAL_ERROR "NEEDED must be ${C_LIBRARY} alone, found: ${needed}")
endif()
if(NOT dyn MATCHES "Library soname: \\[libstrutil\\.so\\.([0-9]+)\\]")
  message(FATAL_ERROR "SONAME is not libstrutil.so.<major>:\n${dyn}")
endif()
set(major "${CMAKE_MATCH_1}")
set(node "STRUTIL_${major}")
# The version definitions: the base (the SONAME) and the node, nothing else.
string(REGEX MATCHALL "Flags: [A-Z a-z]+ Index: [0-9]+ +Cnt: [0-9]+ +Name: [^ \n]+"
       definitions "${dyn}")
string(REGEX REPLACE "[^;]* Name: " "" definitions "${definitions}")
if(NOT definitions STREQUAL "libstrutil.so.${major};${node}")
  message(FATAL_ERROR "version definitions must be the SONAME and ${node}, "
          "found: ${definitions}")
endif()
message(STATUS "SONAME and NEEDED as expected, version node ${node}")

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" nm_lines "${nm_out}")
set(actual)
set(unversioned)
foreach(line ${nm_lines})
  if(line MATCHES "^[0-9a-fA-F]+ A ${node}(@@${node})?$")
    continue()  # the symbol that names the version node itself
  elseif(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ @]+)(@@[^ ]+)?$")
    list(APPEND actual "${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_2 STREQUAL "@@${node}")
      list(APPEND unversioned "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    endif()
  elseif(line)
    list(APPEND unversioned "${line}")
  endif()
endforeach()
list(SORT actual)
strutil_compare_names("${actual}" "${expected}" "exported symbols")
if(unversioned)
  message(FATAL_ERROR "exports not at the default version ${node}: "
          "${unversioned}")
endif()
list(LENGTH actual n)
message(STATUS "exports: ${n} names, as listed, all at ${node}")

strutil_check_no_build_path("${LIBRARY}" "${SOURCE_DIR}" "${BINARY_DIR}")
