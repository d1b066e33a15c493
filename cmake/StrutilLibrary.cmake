include(GNUInstallDirs)

# libstrutil: one object library per group, linked into the shared library
# and, for tests of internal helpers, into a static archive.

# Warnings for the project's own library code.
add_library(strutil_warnings INTERFACE)
target_compile_options(strutil_warnings INTERFACE
  -Wall -Wextra -Werror -Wshadow -Wconversion -Wcast-qual -Wold-style-cast
  -Wmissing-declarations)

# The library needs no C++ runtime: no exceptions, no RTTI.
add_library(strutil_lib_flags INTERFACE)
target_compile_options(strutil_lib_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
target_include_directories(strutil_lib_flags INTERFACE
  ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(strutil_lib_flags INTERFACE STRUTIL_BUILDING)
target_link_libraries(strutil_lib_flags INTERFACE strutil_warnings)

set(STRUTIL_GROUPS nvp zqconvert strutil unicode)
set(STRUTIL_OBJECT_TARGETS)
foreach(group internal ${STRUTIL_GROUPS})
  file(GLOB group_sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/src/${group}/*.cpp")
  if(NOT group_sources)
    continue()
  endif()
  add_library(strutil_${group} OBJECT ${group_sources})
  target_link_libraries(strutil_${group} PRIVATE strutil_lib_flags)
  list(APPEND STRUTIL_OBJECT_TARGETS strutil_${group})
endforeach()

# The Unicode group calls nothing, not even the C library: stop GCC from
# turning loops into memcpy/memset calls and from adding stack-protector or
# unwinder references.
if(TARGET strutil_unicode)
  target_compile_options(strutil_unicode PRIVATE
    -fno-tree-loop-distribute-patterns -fno-stack-protector
    -fno-exceptions -fno-unwind-tables -fno-asynchronous-unwind-tables)
endif()

set(strutil_objects)
foreach(t ${STRUTIL_OBJECT_TARGETS})
  list(APPEND strutil_objects $<TARGET_OBJECTS:${t}>)
endforeach()

# The exported names: one committed list per family, joined into the
# linker's version script. Everything else stays local, including template
# instantiations that -fvisibility=hidden alone would still export.
file(GLOB STRUTIL_EXPORT_LISTS CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/exports/*.txt")
set(STRUTIL_EXPORTS)
foreach(list_file ${STRUTIL_EXPORT_LISTS})
  file(STRINGS "${list_file}" names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  list(APPEND STRUTIL_EXPORTS ${names})
endforeach()
list(SORT STRUTIL_EXPORTS)
set(map_text "{\n  global:\n")
foreach(name ${STRUTIL_EXPORTS})
  string(APPEND map_text "    ${name};\n")
endforeach()
string(APPEND map_text "  local:\n    *;\n};\n")
set(STRUTIL_VERSION_SCRIPT "${CMAKE_BINARY_DIR}/strutil.map")
file(CONFIGURE OUTPUT "${STRUTIL_VERSION_SCRIPT}" CONTENT "${map_text}")

add_library(strutil SHARED ${strutil_objects})
target_include_directories(strutil PUBLIC
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(strutil PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  LINK_DEPENDS "${STRUTIL_VERSION_SCRIPT}")
# libgcc is linked statically: on the soft-float target the floating-point
# and 64-bit division helpers would otherwise need libgcc_s.so.1 at run time.
# --as-needed drops libstdc++, which nothing in the library uses.
target_link_options(strutil PRIVATE
  "LINKER:--version-script=${STRUTIL_VERSION_SCRIPT}"
  "LINKER:--as-needed"
  -static-libgcc)

# Same objects, for tests that reach internal helpers.
add_library(strutil_static STATIC ${strutil_objects})
target_include_directories(strutil_static PUBLIC
  ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src)

install(TARGETS strutil EXPORT strutilTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT strutilTargets FILE strutilConfig.cmake NAMESPACE strutil::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/strutil)
configure_file(cmake/strutil.pc.in strutil.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/strutil.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Every symbol the library uses must come from the objects or from the C
# library (sanitizer runtimes are resolved by the executable instead).
if(NOT STRUTIL_SANITIZE)
  target_link_options(strutil PRIVATE "LINKER:-z,defs")
endif()
