# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules and the Debian packages. Included from the top level after the
# programs are defined; everything about where files go lives here.
#
# Two components, one package each: "velmora" (both programs, their data and
# documents) and "finder" (the web view module, the only part that needs the
# web engine). velmora recommends velmora-finder and runs without it.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

# A private module under lib/ itself makes CPack add ldconfig calls as if it
# were a shared library; under the multiarch folder it does not, and that is
# where Debian keeps private libraries anyway. lib/velmora was the default
# before: a cache still holding it takes the new one.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(_velmora_default_moduledir "lib/${CMAKE_LIBRARY_ARCHITECTURE}/velmora")
else()
  set(_velmora_default_moduledir "${CMAKE_INSTALL_LIBDIR}/velmora")
endif()
if(VELMORA_INSTALL_MODULEDIR STREQUAL "lib/velmora")
  unset(VELMORA_INSTALL_MODULEDIR CACHE)
endif()
set(VELMORA_INSTALL_MODULEDIR "${_velmora_default_moduledir}" CACHE STRING
  "Private folder of the web view module, relative to the prefix")
set(VELMORA_APPSTREAM_ID "com.example.zarvolab.velmora" CACHE STRING
  "AppStream component id")
set(VELMORA_HOMEPAGE "https://www.example.com/zarvo" CACHE STRING
  "Home page named in the AppStream data")
set(VELMORA_SCREENSHOT_URL "${VELMORA_HOMEPAGE}/screenshots" CACHE STRING
  "Where the AppStream data says the screenshots (docs/screenshots) are published")
set(VELMORA_PACKAGE_CONTACT "Velmora maintainers <velmora@example.com>" CACHE STRING
  "Maintainer of the Debian packages")
set(VELMORA_FINDER_HINT "To see the add-on pages here, install the package velmora-finder."
  CACHE STRING "What the add-on finder's page says when the web view module is missing")
# Packages velmora recommends, one entry each; velmora-finder is always first.
set(VELMORA_RECOMMENDS "qt6-wayland" CACHE STRING
  "Further packages the velmora package recommends (a CMake list)")

set(_velmora_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(_velmora_generated "${PROJECT_BINARY_DIR}/packaging")

# The changes: the package's changelog and the AppStream releases come from
# CHANGELOG.md, whose newest release must be the one being built.
velmora_read_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md
  PACKAGE velmora
  MAINTAINER "${VELMORA_PACKAGE_CONTACT}"
  DEBIAN_FILE ${_velmora_generated}/changelog
  RELEASES_VAR VELMORA_APPSTREAM_RELEASES
  VERSION_VAR _velmora_changelog_version
  DATE_VAR VELMORA_RELEASE_DATE)
if(NOT _velmora_changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${_velmora_changelog_version}, "
    "the project's version ${PROJECT_VERSION}: add the release to CHANGELOG.md")
endif()

# The installed program finds its module, and tells that it is installed,
# through paths relative to its own folder, so the tree works wherever it is
# put (another prefix, a DESTDIR).
function(_velmora_from_bindir relative out)
  if(NOT IS_ABSOLUTE "${relative}")
    set(relative "${CMAKE_INSTALL_PREFIX}/${relative}")
  endif()
  file(RELATIVE_PATH from_bindir "${CMAKE_INSTALL_FULL_BINDIR}" "${relative}")
  set(${out} "${from_bindir}" PARENT_SCOPE)
endfunction()
_velmora_from_bindir("${VELMORA_INSTALL_MODULEDIR}" VELMORA_MODULEDIR_FROM_BINDIR)
_velmora_from_bindir("${CMAKE_INSTALL_DATADIR}/applications/velmora.desktop" VELMORA_DESKTOP_FROM_BINDIR)
# Only the files that use them get them, so a change rebuilds one file each.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/manager/app/AppPaths.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/manager APPEND PROPERTY COMPILE_DEFINITIONS
  VELMORA_MODULEDIR_FROM_BINDIR="${VELMORA_MODULEDIR_FROM_BINDIR}"
  VELMORA_DESKTOP_FROM_BINDIR="${VELMORA_DESKTOP_FROM_BINDIR}")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/manager/finder/WebEngineModule.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/manager APPEND PROPERTY COMPILE_DEFINITIONS
  VELMORA_FINDER_HINT="${VELMORA_FINDER_HINT}")

install(TARGETS velmora typhra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velmora)
install(TARGETS velmora_webview LIBRARY DESTINATION ${VELMORA_INSTALL_MODULEDIR} COMPONENT finder)

install(FILES ${_velmora_packaging}/velmora.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT velmora)
configure_file(${_velmora_packaging}/velmora.metainfo.xml.in
  ${_velmora_generated}/${VELMORA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${_velmora_generated}/${VELMORA_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT velmora)
install(DIRECTORY ${_velmora_packaging}/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT velmora)

# Manual pages and the changelog are installed compressed (gzip -9n: no name,
# no time stamp), as Debian ships them and man reads them.
find_program(VELMORA_GZIP gzip REQUIRED)
set(VELMORA_MAN_MODULEDIR "${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_MODULEDIR}")
if(IS_ABSOLUTE "${VELMORA_INSTALL_MODULEDIR}")
  set(VELMORA_MAN_MODULEDIR "${VELMORA_INSTALL_MODULEDIR}")
endif()
set(VELMORA_MAN_PAGES "")
set(_velmora_compressed "")
foreach(page velmora.1 typhra.1)
  configure_file(${_velmora_packaging}/man/${page}.in ${_velmora_generated}/man/${page} @ONLY)
  list(APPEND VELMORA_MAN_PAGES ${_velmora_generated}/man/${page})
endforeach()
foreach(file IN LISTS VELMORA_MAN_PAGES ITEMS ${_velmora_generated}/changelog)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${VELMORA_GZIP} -9nfk ${file}
    DEPENDS ${file} VERBATIM)
  list(APPEND _velmora_compressed ${file}.gz)
endforeach()
add_custom_target(velmora_package_docs ALL DEPENDS ${_velmora_compressed})
list(TRANSFORM VELMORA_MAN_PAGES APPEND .gz OUTPUT_VARIABLE _velmora_man_gz)
install(FILES ${_velmora_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT velmora)

# Every package has its own documents folder with the copyright (the
# project's licence and the flag set's MIT licence with its notice) and the
# changelog; velmora also says where its pictures come from.
configure_file(${_velmora_packaging}/copyright.in ${_velmora_generated}/copyright @ONLY)
foreach(component velmora finder)
  set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/velmora)
  if(component STREQUAL "finder")
    set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/velmora-finder)
  endif()
  install(FILES ${_velmora_generated}/copyright ${_velmora_generated}/changelog.gz
    DESTINATION ${_docdir} COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/manager/resources/images/README.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora RENAME README.pictures.md COMPONENT velmora)
# Tags kept on purpose, each with its reason.
install(FILES ${_velmora_packaging}/lintian/velmora
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT velmora)

# Debian packages: scripts/package.sh runs cpack with this configuration, the
# package test (ctest -L long) too.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL velmora finder)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The module is private to the program: no shlibs file, no ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

# Descriptions: the first line is the synopsis, the rest wrapped within 80
# columns as dpkg shows them (a leading space is added to each line).
set(CPACK_DEBIAN_VELMORA_PACKAGE_NAME "velmora")
set(CPACK_DEBIAN_VELMORA_DESCRIPTION "car-set manager and font-size patcher for GPL under Wine
Velmora finds a GPL installation run under Wine, shows and renumbers its
driver roster, installs add-on cars and accessories from packages with dated
backups, removes them again, and manages the car folder as a whole.
Typhra, started from a terminal, changes the font sizes of eight on-screen
texts inside the game's executable.
The add-on finder, which shows the maker's pages inside Velmora, is in the
package velmora-finder.")
set(_velmora_recommends "velmora-finder (= ${PROJECT_VERSION})" ${VELMORA_RECOMMENDS})
list(JOIN _velmora_recommends ", " CPACK_DEBIAN_VELMORA_PACKAGE_RECOMMENDS)

set(CPACK_DEBIAN_FINDER_PACKAGE_NAME "velmora-finder")
set(CPACK_DEBIAN_FINDER_DESCRIPTION "add-on finder for Velmora, with a web view
The web view module of Velmora, the car-set manager for GPL: it shows the
add-on pages of the maker's site on Velmora's \"Find Add-Ons\" page and in
its browser windows, and saves downloads. It brings in Qt WebEngine.")
set(CPACK_DEBIAN_FINDER_PACKAGE_DEPENDS "velmora (= ${PROJECT_VERSION})")
include(CPack)
