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
  # The window icon and the theme's PNG sizes, rendered from the SVG at build time by a
  # tool of ours: the program then needs no SVG renderer at run time.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Svg)
  add_executable(zembo-render-icon ${_pkg_src}/RenderIcon.cpp)
  target_link_libraries(zembo-render-icon PRIVATE Qt6::Gui Qt6::Svg)
  set_target_properties(zembo-render-icon PROPERTIES AUTOMOC OFF)
  set(_icon_sides 16 22 24 32 48 64 128 256)
  set(_icon_out ${_pkg_out}/icons)
  list(TRANSFORM _icon_sides PREPEND ${_icon_out}/ OUTPUT_VARIABLE _icon_pngs)
  list(TRANSFORM _icon_pngs APPEND .png)
  # A sanitizer build's tool must not fail the build over Qt's objects kept until exit.
  add_custom_command(OUTPUT ${_icon_pngs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_icon_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:zembo-render-icon> ${_pkg_src}/zembocalc.svg ${_icon_out} ${_icon_sides}
    DEPENDS zembo-render-icon ${_pkg_src}/zembocalc.svg
    COMMENT "Rendering the icon into PNGs"
    VERBATIM)
  # The window's icon and desktop identity, shared by the program and its test.
  add_library(zembo_identity STATIC ${CMAKE_SOURCE_DIR}/app/AppIdentity.cpp ${CMAKE_SOURCE_DIR}/app/AppIdentity.h)
  qt_add_resources(zembo_identity zembo_icon PREFIX /icons BASE ${_icon_out} FILES ${_icon_pngs})
  list(JOIN _icon_sides "," _icon_sides_list)
  target_compile_definitions(zembo_identity PRIVATE ZEMBO_APP_ID="${ZEMBO_APP_ID}"
                             ZEMBO_ICON_SIDES=${_icon_sides_list})
  target_link_libraries(zembo_identity PUBLIC Qt6::Gui)
  set_target_properties(zembo_identity PROPERTIES AUTOMOC OFF)
  target_link_libraries(zembocalc PRIVATE zembo_identity)

  install(TARGETS zembocalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_pkg_out}/zembocalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_pkg_out}/${ZEMBO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_pkg_out}/${ZEMBO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_pkg_src}/zembocalc.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${ZEMBO_APP_ID}.svg)
  foreach(_side ${_icon_sides})
    install(FILES ${_icon_out}/${_side}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_side}x${_side}/apps
            RENAME ${ZEMBO_APP_ID}.png)
  endforeach()
endif()

# Licence and history where Debian keeps them (the package's name, not the project's).
set(ZEMBO_PACKAGE_REVISION 1)
set(ZEMBO_PACKAGE_VERSION ${PROJECT_VERSION}-${ZEMBO_PACKAGE_REVISION})
string(SUBSTRING "${ZEMBO_RELEASE_DATE}" 0 4 ZEMBO_RELEASE_YEAR)
find_program(ZEMBO_DATE date REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${ZEMBO_DATE} -u -R -d "${ZEMBO_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE ZEMBO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "Could not turn the release date ${ZEMBO_RELEASE_DATE} into a changelog date")
endif()
configure_file(${_pkg_src}/copyright.in ${_pkg_out}/copyright @ONLY)
configure_file(${_pkg_src}/changelog.Debian.in ${_pkg_out}/changelog.Debian @ONLY)
execute_process(COMMAND ${ZEMBO_GZIP} -9nf -k ${_pkg_out}/changelog.Debian RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "Could not compress changelog.Debian")
endif()
set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zembocalc)
install(FILES ${_pkg_out}/copyright ${_pkg_out}/changelog.Debian.gz DESTINATION ${_doc_dir})
install(FILES ${_pkg_src}/zembocalc.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME zembocalc)

# A stripped install (cpack, cmake --install --strip) also drops the compiler's notes,
# as Debian's own packages do.
install(CODE "set(ZEMBO_STRIP \"${CMAKE_STRIP}\")
set(ZEMBO_STRIP_BINARIES \"${CMAKE_INSTALL_BINDIR}/zembocalc;${CMAKE_INSTALL_BINDIR}/zembocalc-eval\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/StripNotes.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zembocalc)
set(CPACK_PACKAGE_VENDOR zemboWare)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZEMBO_PACKAGE_REVISION})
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
# Qt's Wayland platform is a plug-in that no binary links: without it a Wayland session
# shows the window through XWayland, where the launcher's activation token cannot reach it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
