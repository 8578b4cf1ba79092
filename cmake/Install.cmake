# Install rules and the Debian package. Included from the top level after the
# programs are defined; everything about where files go lives here.
include(GNUInstallDirs)

set(VELMORA_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/velmora" CACHE STRING
  "Private folder of the web view module, relative to the prefix")
set(VELMORA_APPSTREAM_ID "com.example.zarvolab.velmora" CACHE STRING
  "AppStream component id")
set(VELMORA_HOMEPAGE "https://www.example.com/zarvo" CACHE STRING
  "Home page named in the AppStream data")
set(VELMORA_SCREENSHOT_URL "${VELMORA_HOMEPAGE}/screenshots" CACHE STRING
  "Where the AppStream data says the screenshots (docs/screenshots) are published")
set(VELMORA_RELEASE_DATE "2026-12-16")
set(VELMORA_PACKAGE_CONTACT "Velmora maintainers <velmora@example.com>" CACHE STRING
  "Maintainer of the Debian package")

# The installed program finds its module through a path relative to its own
# folder, so the tree works wherever it is put (another prefix, a DESTDIR).
set(_velmora_full_moduledir "${VELMORA_INSTALL_MODULEDIR}")
if(NOT IS_ABSOLUTE "${_velmora_full_moduledir}")
  set(_velmora_full_moduledir "${CMAKE_INSTALL_PREFIX}/${_velmora_full_moduledir}")
endif()
file(RELATIVE_PATH VELMORA_MODULEDIR_FROM_BINDIR
  "${CMAKE_INSTALL_FULL_BINDIR}" "${_velmora_full_moduledir}")
# Only the file that uses it gets it, so a change rebuilds one file.
set_source_files_properties(${PROJECT_SOURCE_DIR}/manager/app/AppPaths.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/manager
  PROPERTIES COMPILE_DEFINITIONS VELMORA_MODULEDIR_FROM_BINDIR="${VELMORA_MODULEDIR_FROM_BINDIR}")

install(TARGETS velmora typhra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velmora_webview LIBRARY DESTINATION ${VELMORA_INSTALL_MODULEDIR})

set(_velmora_packaging "${PROJECT_SOURCE_DIR}/packaging")
install(FILES ${_velmora_packaging}/velmora.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${_velmora_packaging}/velmora.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${VELMORA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VELMORA_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${_velmora_packaging}/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Licences of the assets we bundle (the flags are rendered from an MIT set),
# under the package's name in lower case as Debian has it.
set(_velmora_docdir ${CMAKE_INSTALL_DATADIR}/doc/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/manager/resources/images/flags/LICENSE
  DESTINATION ${_velmora_docdir} RENAME LICENSE.flag-icons)
install(FILES ${PROJECT_SOURCE_DIR}/manager/resources/images/README.md
  DESTINATION ${_velmora_docdir} RENAME README.pictures.md)

# Debian package: scripts/package.sh runs cpack with this configuration.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "car-set manager and font-size patcher for the racing simulation GPL")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Velmora finds a GPL installation, shows and renumbers its driver roster, installs\n\
add-on cars and accessories from packages with dated backups, removes them again,\n\
and manages the car folder as a whole. Typhra, started from a terminal, changes the\n\
font sizes of eight on-screen texts inside the game's executable.")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The module is private to the program: no shlibs file, no ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
include(CPack)
