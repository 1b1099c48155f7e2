# One place for the language level, the warnings and the sanitizer switch; every target links
# drillhall_common so no target can drift from them.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Build time. A unity build compiles a target's files a few at a time as one, so the Qt and
# GoogleTest headers are read once per batch instead of once per file; a target whose files
# cannot share one unit turns it off. The compiler cache, where the machine has it, makes a
# rebuild of unchanged code cost nothing; a launcher given on the command line wins.
option(DRILLHALL_UNITY "Compile each target's files in batches (unity build)" ON)
option(DRILLHALL_CCACHE "Compile through ccache when it is installed" ON)
set(CMAKE_UNITY_BUILD ${DRILLHALL_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
# The gold linker (part of binutils) links the test programs, with their debug information, in
# about half the time of the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold DRILLHALL_HAVE_GOLD)
if(DRILLHALL_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
endif()
if(DRILLHALL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(DRILLHALL_CCACHE_PROGRAM ccache)
  if(DRILLHALL_CCACHE_PROGRAM)
    # The precompiled headers carry macros and dates the cache must be told to accept. The
    # cache goes by the compiler's own list of what a unit included (depend mode), so that a unit
    # not yet in it is not run through the preprocessor first: a first build costs what it
    # would without the cache.
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_DEPEND=true
        ${DRILLHALL_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()

add_library(drillhall_common INTERFACE)
target_compile_features(drillhall_common INTERFACE cxx_std_20)
target_compile_options(drillhall_common INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
target_compile_definitions(drillhall_common INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

# A component library shows the platform its four entry points and nothing else: its own code
# is hidden unless marked OLE_EXPORT, and the static libraries linked into it stay inside, so no
# host's symbols and none of ours can stand in for each other. A test reads the export table.
function(drillhall_component_library target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  add_test(NAME ${target}_exports_only_the_entry_points
           COMMAND sh -c "nm -D --defined-only \"$1\" | awk '{print $3}' | grep -v -x -E 'Dll(RegisterServer|UnregisterServer|GetClassObject|CanUnloadNow)|_init|_fini|_edata|_end|__bss_start'; test $? -eq 1"
                   sh $<TARGET_FILE:${target}>)
endfunction()

if(DRILLHALL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
