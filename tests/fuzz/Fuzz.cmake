# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (a project of their own, since the main
# build may use another compiler) and lets ctest replay each seed corpus plus
# a fixed number of runs from a fixed seed: deterministic, with no time limit.
# scripts/fuzz.sh runs them longer.
find_program(VELMORA_CLANGXX NAMES clang++ clang++-14)
if(NOT VELMORA_CLANGXX)
  message(WARNING "clang++ not found: the fuzz targets are not built (scripts/install-deps.sh installs it)")
  return()
endif()

include(ExternalProject)
set(VELMORA_FUZZ_BIN ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(velmora_fuzzers
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${VELMORA_FUZZ_BIN}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VELMORA_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
             -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

# Runs per target in ctest, beyond the seed corpus: each target gets about
# half a minute on one core at its own speed (the targets that write a file
# per input are slower).
set(VELMORA_FUZZ_RUNS privateprofile=200000 pathmapping=50000 package=15000 record=20000 roster=5000 patcher=4000
  launchers=200000)
foreach(entry ${VELMORA_FUZZ_RUNS})
  string(REPLACE "=" ";" pair ${entry})
  list(GET pair 0 target)
  list(GET pair 1 runs)
  add_test(NAME fuzz.${target}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-fuzzer.sh ${VELMORA_FUZZ_BIN}/fuzz_${target}
            ${CMAKE_CURRENT_LIST_DIR}/corpus/${target} -runs=${runs} -seed=1)
  set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz)
endforeach()
