# SPDX-License-Identifier: GPL-3.0-or-later
# The packages as a packager sees them: built from this build tree with CPack
# and checked by lintian (no error, no warning) and for maintainer scripts.
# The binaries' hardening is checked too when this tree was built with
# Debian's hardening flags, as scripts/package.sh builds it (which always
# checks it). Labelled long: CPack and lintian take a while.
set(_velmora_package_check "")
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}}" MATCHES "_FORTIFY_SOURCE"
   AND CMAKE_EXE_LINKER_FLAGS MATCHES "-z,now")
  set(_velmora_package_check --hardening)
endif()
add_test(NAME package.LintianFindsNoErrorNorWarning
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-package-test.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${_velmora_package_check})
# Not under the sanitizers (label nosanitizer): the packages are what ships,
# and a sanitizer build's binaries are not; lintian and hardening-check judge
# the ordinary build.
set_tests_properties(package.LintianFindsNoErrorNorWarning PROPERTIES
  LABELS "long;package;nosanitizer" SKIP_RETURN_CODE 77 TIMEOUT 900)
