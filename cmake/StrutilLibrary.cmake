include(GNUInstallDirs)

# libstrutil: one object library per group, linked into the shared library
# and, for tests of internal helpers, into a static archive.

# Warnings for the project's own library code.
add_library(strutil_warnings INTERFACE)
target_compile_options(strutil_warnings INTERFACE
  -Wall -Wextra -Werror -Wshadow -Wconversion -Wcast-qual -Wold-style-cast
  -Wmissing-declarations)

# STRUTIL_WERROR=OFF: removes -Werror from every target defined under dir
# and its subdirectories, for compilers that warn where ours do not.
function(strutil_drop_werror dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    foreach(property COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(options ${target} ${property})
      if(options)
        list(REMOVE_ITEM options -Werror)
        set_property(TARGET ${target} PROPERTY ${property} "${options}")
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    strutil_drop_werror("${subdir}")
  endforeach()
endfunction()
if(NOT STRUTIL_WERROR)
  # Once every directory is read, so that all targets are seen.
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}"
                 CALL strutil_drop_werror "${CMAKE_SOURCE_DIR}")
endif()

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

# NEON kernels: src/<group>/neon/*.cpp, on ARM targets only. On AArch64 every
# core has NEON and the files build as they are. On 32-bit ARM only these
# files are compiled for NEON, with the softfp variant where the build is
# soft-float (the same argument passing in core registers, so they link into
# the soft-float library); the family files choose them at run time.
set(STRUTIL_NEON_KERNELS OFF)
if(STRUTIL_NEON AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|aarch64)")
  include(CheckCXXSourceCompiles)
  check_cxx_source_compiles("
    #if !defined(__aarch64__)
    #error not AArch64
    #endif
    int main() { return 0; }" STRUTIL_TARGET_AARCH64)
  check_cxx_source_compiles("
    #if !defined(__ARM_PCS_VFP)
    #error soft-float calls
    #endif
    int main() { return 0; }" STRUTIL_TARGET_ARM_HARD_FLOAT)
  if(STRUTIL_TARGET_AARCH64)
    set(neon_options "")
  elseif(STRUTIL_TARGET_ARM_HARD_FLOAT)
    set(neon_options -mfpu=neon)
  else()
    set(neon_options -mfpu=neon -mfloat-abi=softfp)
  endif()
  foreach(group ${STRUTIL_GROUPS})
    file(GLOB neon_sources CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/src/${group}/neon/*.cpp")
    if(neon_sources AND TARGET strutil_${group})
      target_sources(strutil_${group} PRIVATE ${neon_sources})
      set_source_files_properties(${neon_sources} PROPERTIES
                                  COMPILE_OPTIONS "${neon_options}")
      target_compile_definitions(strutil_${group} PRIVATE STRUTIL_NEON_KERNELS=1)
      set(STRUTIL_NEON_KERNELS ON)
    endif()
  endforeach()
  # The run-time kernel choice (src/internal/kernel_choice_*.cpp) sees them.
  if(STRUTIL_NEON_KERNELS)
    target_compile_definitions(strutil_internal PRIVATE STRUTIL_NEON_KERNELS=1)
  endif()
endif()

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
# linker's version script. They all carry the version node of the SONAME
# (STRUTIL_1 for libstrutil.so.1), so a program linked with this ABI is
# refused by a library without it instead of failing later. Everything else
# stays local, including template instantiations that -fvisibility=hidden
# alone would still export.
set(STRUTIL_VERSION_NODE "STRUTIL_${PROJECT_VERSION_MAJOR}")
file(GLOB STRUTIL_EXPORT_LISTS CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/exports/*.txt")
set(STRUTIL_EXPORTS)
foreach(list_file ${STRUTIL_EXPORT_LISTS})
  file(STRINGS "${list_file}" names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  list(APPEND STRUTIL_EXPORTS ${names})
endforeach()
list(SORT STRUTIL_EXPORTS)
set(map_text "${STRUTIL_VERSION_NODE} {\n  global:\n")
foreach(name ${STRUTIL_EXPORTS})
  string(APPEND map_text "    ${name};\n")
endforeach()
string(APPEND map_text "  local:\n    *;\n};\n")
set(STRUTIL_VERSION_SCRIPT "${CMAKE_BINARY_DIR}/strutil.map")
file(CONFIGURE OUTPUT "${STRUTIL_VERSION_SCRIPT}" CONTENT "${map_text}")

# The version macros, generated from the project version.
set(STRUTIL_GENERATED_INCLUDE_DIR "${CMAKE_BINARY_DIR}/include")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version.h.in"
               "${STRUTIL_GENERATED_INCLUDE_DIR}/strutil/version.h" @ONLY)

add_library(strutil SHARED ${strutil_objects})
target_include_directories(strutil PUBLIC
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
  $<BUILD_INTERFACE:${STRUTIL_GENERATED_INCLUDE_DIR}>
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

# Same objects, for tests that reach internal helpers; built only when a
# target links it, and never installed.
add_library(strutil_static STATIC EXCLUDE_FROM_ALL ${strutil_objects})
target_include_directories(strutil_static PUBLIC
  ${CMAKE_SOURCE_DIR}/include ${STRUTIL_GENERATED_INCLUDE_DIR}
  ${CMAKE_SOURCE_DIR}/src)
# Tests of the kernels call the NEON ones directly where they are built.
if(STRUTIL_NEON_KERNELS)
  target_compile_definitions(strutil_static PUBLIC STRUTIL_NEON_KERNELS=1)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/StrutilInstall.cmake")

# Every symbol the library uses must come from the objects or from the C
# library (sanitizer runtimes are resolved by the executable instead).
if(NOT STRUTIL_SANITIZE)
  target_link_options(strutil PRIVATE "LINKER:-z,defs")
endif()
