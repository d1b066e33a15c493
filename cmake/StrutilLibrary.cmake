# libstrutil: one object library per group, linked into the library
# `strutil` (alias strutil::strutil) and, for tests of internal helpers, into
# a static archive that is never installed. The library is shared unless
# BUILD_SHARED_LIBS is OFF; both kinds export exactly the names in
# exports/*.txt and nothing else.
include(GNUInstallDirs)

if(DEFINED BUILD_SHARED_LIBS AND NOT BUILD_SHARED_LIBS)
  set(STRUTIL_SHARED OFF)
else()
  set(STRUTIL_SHARED ON)
endif()

# Warnings for the project's own library code.
add_library(strutil_warnings INTERFACE)
target_compile_options(strutil_warnings INTERFACE
  -Wall -Wextra ${STRUTIL_WERROR_OPTION} -Wshadow -Wconversion -Wcast-qual
  -Wold-style-cast -Wmissing-declarations)

# The library needs no C++ runtime: no exceptions, no RTTI.
add_library(strutil_lib_flags INTERFACE)
target_compile_options(strutil_lib_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
target_include_directories(strutil_lib_flags INTERFACE
  ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(strutil_lib_flags INTERFACE STRUTIL_BUILDING)
target_link_libraries(strutil_lib_flags INTERFACE strutil_warnings)

set(STRUTIL_GROUPS nvp zqconvert strutil unicode)
set(STRUTIL_OBJECT_TARGETS)
foreach(group internal ${STRUTIL_GROUPS} kernels)
  file(GLOB group_sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/${group}/*.cpp")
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
         "${PROJECT_SOURCE_DIR}/src/${group}/neon/*.cpp")
    if(neon_sources AND TARGET strutil_${group})
      target_sources(strutil_${group} PRIVATE ${neon_sources})
      set_source_files_properties(${neon_sources} PROPERTIES
                                  COMPILE_OPTIONS "${neon_options}")
      target_compile_definitions(strutil_${group} PRIVATE STRUTIL_NEON_KERNELS=1)
      set(STRUTIL_NEON_KERNELS ON)
    endif()
  endforeach()
  # The kernel tables and the load-time choice (src/kernels) see them.
  if(STRUTIL_NEON_KERNELS)
    target_compile_definitions(strutil_kernels PRIVATE STRUTIL_NEON_KERNELS=1)
  endif()
endif()

# x86 kernels: src/<group>/x86/*.cpp, on x86-64 builds with 64-bit words
# only (a STRUTIL_WORD_BITS=32 build runs the ARM target's paths instead).
# Files ending in _avx2.cpp, and only they, are compiled for AVX2 with the
# bit instructions that come with it on every AVX2 CPU (BMI1, BMI2, LZCNT);
# the family files choose them at run time and run the SSE2 kernels, the
# x86-64 baseline, everywhere else. STRUTIL_AVX2=OFF leaves them out.
set(STRUTIL_X86_KERNELS OFF)
set(STRUTIL_AVX2_KERNELS OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"
   AND NOT STRUTIL_WORD_BITS STREQUAL "32")
  include(CheckCXXSourceCompiles)
  check_cxx_source_compiles("
    #if !defined(__x86_64__)
    #error not x86-64
    #endif
    int main() { return 0; }" STRUTIL_TARGET_X86_64)
endif()
if(STRUTIL_TARGET_X86_64)
  set(avx2_options -mavx2 -mbmi -mbmi2 -mlzcnt)
  set(x86_definitions STRUTIL_X86_KERNELS=1)
  if(STRUTIL_AVX2)
    list(APPEND x86_definitions STRUTIL_AVX2_KERNELS=1)
    set(STRUTIL_AVX2_KERNELS ON)
  endif()
  foreach(group ${STRUTIL_GROUPS})
    file(GLOB x86_sources CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/src/${group}/x86/*.cpp")
    if(NOT x86_sources OR NOT TARGET strutil_${group})
      continue()
    endif()
    set(avx2_sources ${x86_sources})
    list(FILTER avx2_sources INCLUDE REGEX "_avx2\\.cpp$")
    list(FILTER x86_sources EXCLUDE REGEX "_avx2\\.cpp$")
    if(STRUTIL_AVX2 AND avx2_sources)
      set_source_files_properties(${avx2_sources} PROPERTIES
                                  COMPILE_OPTIONS "${avx2_options}")
      list(APPEND x86_sources ${avx2_sources})
    endif()
    target_sources(strutil_${group} PRIVATE ${x86_sources})
    set(STRUTIL_X86_KERNELS ON)
  endforeach()
  # Every group, the kernel tables and the load-time choice (src/kernels)
  # see the same kernels: a family file and its kernels must agree on how
  # they are reached.
  if(STRUTIL_X86_KERNELS)
    foreach(t ${STRUTIL_OBJECT_TARGETS})
      target_compile_definitions(${t} PRIVATE ${x86_definitions})
    endforeach()
  else()
    set(STRUTIL_AVX2_KERNELS OFF)
  endif()
endif()

# The Unicode group calls nothing, not even the C library: stop the compiler
# from turning loops into memcpy/memset calls (GCC's loop distribution,
# clang's idiom recognition, which -fno-builtin turns off) and from adding
# stack-protector or unwinder references.
if(TARGET strutil_unicode)
  target_compile_options(strutil_unicode PRIVATE
    -fno-stack-protector -fno-exceptions -fno-unwind-tables
    -fno-asynchronous-unwind-tables
    $<$<CXX_COMPILER_ID:GNU>:-fno-tree-loop-distribute-patterns>
    $<$<CXX_COMPILER_ID:Clang,AppleClang>:-fno-builtin>)
endif()

# 32-bit ARM libraries have a text size limit (scripts/bench-arm.sh): there
# the conversions' file is compiled for size, within the goals of
# bench/arm/goals.txt.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm" AND NOT STRUTIL_TARGET_AARCH64)
  set_property(SOURCE
    "${PROJECT_SOURCE_DIR}/src/zqconvert/number_convert.cpp"
    TARGET_DIRECTORY strutil_zqconvert
    APPEND PROPERTY COMPILE_OPTIONS -Os)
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
     "${PROJECT_SOURCE_DIR}/exports/*.txt")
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
set(STRUTIL_VERSION_SCRIPT "${PROJECT_BINARY_DIR}/strutil.map")
file(CONFIGURE OUTPUT "${STRUTIL_VERSION_SCRIPT}" CONTENT "${map_text}")

# The version macros, generated from the project version.
set(STRUTIL_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version.h.in"
               "${STRUTIL_GENERATED_INCLUDE_DIR}/strutil/version.h" @ONLY)

if(STRUTIL_SHARED)
  add_library(strutil SHARED ${strutil_objects})
  set_target_properties(strutil PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS "${STRUTIL_VERSION_SCRIPT}")
  # libgcc is linked statically: on the soft-float target the floating-point
  # and 64-bit division helpers would otherwise need libgcc_s.so.1 at run
  # time. --as-needed drops libstdc++, which nothing in the library uses.
  target_link_options(strutil PRIVATE
    "LINKER:--version-script=${STRUTIL_VERSION_SCRIPT}"
    "LINKER:--as-needed"
    -static-libgcc)
  # Every symbol the library uses must come from the objects or from the C
  # library (sanitizer runtimes are resolved by the executable instead).
  if(NOT STRUTIL_SANITIZE)
    target_link_options(strutil PRIVATE "LINKER:-z,defs")
  endif()
else()
  # libstrutil.a holds one relocatable object linked from all the library's
  # objects, in which every name but the exported ones is made local: a
  # static consumer sees the same names as users of the shared library, no
  # internal helper can clash with one of its own, and whatever the library
  # runs at load time (constructors) comes with any function it calls. The
  # archive has no symbol versions; see docs/integrating.md.
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "BUILD_SHARED_LIBS=OFF needs the target's objcopy: "
            "set CMAKE_OBJCOPY (in the toolchain file or the cache)")
  endif()
  # The archive holds machine code, whatever the flags ask: with -flto
  # (CFLAGS/CXXFLAGS, or INTERPROCEDURAL_OPTIMIZATION) the objects would be
  # one compiler's intermediate code, which objcopy cannot make local, the
  # relocatable link would not optimize, and only that compiler and version
  # could link. The consumer's own link-time optimization is unaffected;
  # the shared library is still linked with LTO where the flags ask for it.
  #
  # GCC gives an inline variable of a header (a table several files share)
  # a "unique global" symbol, which objcopy leaves global; -fno-gnu-unique
  # makes it an ordinary weak one, which it makes local like the rest.
  foreach(t ${STRUTIL_OBJECT_TARGETS})
    set_target_properties(${t} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
    target_compile_options(${t} PRIVATE -fno-lto $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  endforeach()
  set(exports_text "")
  foreach(name ${STRUTIL_EXPORTS})
    string(APPEND exports_text "${name}\n")
  endforeach()
  set(exports_file "${PROJECT_BINARY_DIR}/strutil.exports")
  file(CONFIGURE OUTPUT "${exports_file}" CONTENT "${exports_text}")
  # The relocatable link goes through the compiler driver, which knows the
  # target's linker; section groups (COMDAT) are resolved there, since a
  # group whose symbols became local could otherwise be dropped in favour of
  # a consumer's copy while the library still refers to it.
  set(target_option "")
  if(CMAKE_CXX_COMPILER_TARGET)
    set(target_option "${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
  endif()
  set(linked_object "${PROJECT_BINARY_DIR}/strutil_linked.o")
  set(public_object "${PROJECT_BINARY_DIR}/strutil.o")
  add_custom_command(
    OUTPUT "${public_object}"
    COMMAND "${CMAKE_CXX_COMPILER}" ${target_option} -nostdlib -r
            -Wl,--force-group-allocation -o "${linked_object}"
            ${strutil_objects}
    COMMAND "${CMAKE_OBJCOPY}" "--keep-global-symbols=${exports_file}"
            "${linked_object}" "${public_object}"
    DEPENDS ${STRUTIL_OBJECT_TARGETS} ${strutil_objects} "${exports_file}"
    COMMENT "Linking the library objects into strutil.o (exported names only)"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_library(strutil STATIC "${public_object}")
  set_source_files_properties("${public_object}" PROPERTIES
                              EXTERNAL_OBJECT ON GENERATED ON)
  # Consumers link it as C: the library needs no C++ runtime.
  set_target_properties(strutil PROPERTIES LINKER_LANGUAGE C)
endif()
add_library(strutil::strutil ALIAS strutil)
target_include_directories(strutil PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<BUILD_INTERFACE:${STRUTIL_GENERATED_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# Same objects, for tests that reach internal helpers; built only when a
# target links it, and never installed.
add_library(strutil_static STATIC EXCLUDE_FROM_ALL ${strutil_objects})
target_include_directories(strutil_static PUBLIC
  ${PROJECT_SOURCE_DIR}/include ${STRUTIL_GENERATED_INCLUDE_DIR}
  ${PROJECT_SOURCE_DIR}/src)
# Tests of the kernels call the NEON ones directly where they are built.
if(STRUTIL_NEON_KERNELS)
  target_compile_definitions(strutil_static PUBLIC STRUTIL_NEON_KERNELS=1)
endif()
if(STRUTIL_X86_KERNELS)
  target_compile_definitions(strutil_static PUBLIC ${x86_definitions})
endif()
