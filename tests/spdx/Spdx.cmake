# SPDX-License-Identifier: GPL-3.0-or-later
# The licence line at the top of every source file (scripts/spdx-headers.sh).
# The script's own behaviour is checked on a tree of its own; the second
# case checks this repository.
add_test(NAME spdx.ScriptAddsTheLineOnceInEachFormAndTheCheckFindsFilesWithout
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-spdx-fixture.sh ${PROJECT_SOURCE_DIR})
add_test(NAME spdx.EverySourceFileHasTheLicenceLine
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/spdx-headers.sh --check ${PROJECT_SOURCE_DIR})
set_tests_properties(spdx.ScriptAddsTheLineOnceInEachFormAndTheCheckFindsFilesWithout
  spdx.EverySourceFileHasTheLicenceLine PROPERTIES LABELS spdx)
