# SPDX-License-Identifier: GPL-3.0-or-later
# Installation layout, the window icon and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

# Desktop entry, metainfo and the window's application id share this name.
set(ZEMBO_APP_ID "com.zemboware.zembocalc")
set(ZEMBO_WEBSITE_ROOT "https://www.zemboware.com" CACHE STRING "Root of the maker's web site")
set(ZEMBO_HOMEPAGE_URL "${ZEMBO_WEBSITE_ROOT}/index.php?page=zemboCalc")
set(ZEMBO_HELP_URL "${ZEMBO_WEBSITE_ROOT}/index.php?page=zembocalc_help")
# Where docs/screenshot.png is published; store front-ends only accept a web address.
set(ZEMBO_SCREENSHOT_URL "${ZEMBO_WEBSITE_ROOT}/images/zembocalc-screenshot.png"
    CACHE STRING "Web address of the screenshot in the metainfo")
# Date of the release named by project(VERSION); move it with the version.
set(ZEMBO_RELEASE_DATE "2026-12-22")
set(ZEMBO_PACKAGE_MAINTAINER "zemboCalc developers <zembocalc@zemboware.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(_pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(_pkg_out ${CMAKE_BINARY_DIR}/packaging)

# The package installs under /usr whatever the prefix of cmake --install; the program
# treats both bin/ folders as installed (never writing its files there).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(ZEMBO_PACKAGE_BINDIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/zemboInstallDirs.h.in ${CMAKE_BINARY_DIR}/generated/zemboInstallDirs.h @ONLY)

configure_file(${_pkg_src}/zembocalc.metainfo.xml.in ${_pkg_out}/${ZEMBO_APP_ID}.metainfo.xml @ONLY)
configure_file(${_pkg_src}/zembocalc.desktop.in ${_pkg_out}/${ZEMBO_APP_ID}.desktop @ONLY)

# Manual pages, compressed as Debian keeps them (-n: no name or time stamp inside).
find_program(ZEMBO_GZIP gzip REQUIRED)
foreach(_page zembocalc zembocalc-eval)
  configure_file(${_pkg_src}/${_page}.1.in ${_pkg_out}/${_page}.1 @ONLY)
  execute_process(COMMAND ${ZEMBO_GZIP} -9nf -k ${_pkg_out}/${_page}.1 RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Could not compress the manual page ${_page}.1")
  endif()
endforeach()

if(TARGET zembocalc-eval)
  install(TARGETS zembocalc-eval RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_pkg_out}/zembocalc-eval.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TARGET zembocalc)
  # GLOBAL: the target it is linked to lives in another folder.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Svg GLOBAL)
  # The window icon is the installed SVG, built into the executable.
  qt_add_resources(zembocalc zembo_icon PREFIX /icons BASE ${_pkg_src} FILES ${_pkg_src}/zembocalc.svg)
  target_sources(zembocalc PRIVATE ${_pkg_src}/AppIdentity.cpp ${_pkg_src}/AppIdentity.h)
  target_compile_definitions(zembocalc PRIVATE ZEMBO_APP_ID="${ZEMBO_APP_ID}")
  target_link_libraries(zembocalc PRIVATE Qt6::Svg)

  install(TARGETS zembocalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_pkg_out}/zembocalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_pkg_out}/${ZEMBO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_pkg_out}/${ZEMBO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_pkg_src}/zembocalc.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${ZEMBO_APP_ID}.svg)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zembocalc)
set(CPACK_PACKAGE_VENDOR zemboWare)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scratch-pad calculator that answers each line you type")
set(CPACK_PACKAGE_DESCRIPTION
    "zemboCalc is a desktop calculator that works like a paper tape: type an\n"
    "arithmetic expression on a line of the pad and press Enter, and the answer\n"
    "appears at the start of the next line. It knows letter variables, a table\n"
    "of mathematical functions, number bases and measurement units, and keeps\n"
    "the pad between runs. zembocalc-eval evaluates the same expressions on the\n"
    "command line.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${ZEMBO_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZEMBO_HOMEPAGE_URL}")
# Dependencies come from the binaries (dpkg-shlibdeps), never from a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
