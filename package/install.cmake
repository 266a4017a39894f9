# SPDX-License-Identifier: MIT
# What `cmake --install` adds beside the program and its manual page, and
# the Debian package that tools/package makes of it all (CPack, DEB).
set(KORVANE_ID org.korvane.Korvane)   # the desktop entry, icon and metainfo
set(KORVANE_RELEASE_DATE 2026-12-22)
set(KORVANE_RELEASE_DATE_RFC "Tue, 22 Dec 2026 00:00:00 +0000")
set(KORVANE_MAINTAINER "The Korvane developers <korvane@example.org>")

# The example circuits, with their guide.
install(FILES
  examples/COUNT3.KVN examples/FULLADD.KVN examples/HALFADD.KVN
  examples/MUX2.KVN examples/SHIFT4.KVN examples/SRLATCH.KVN examples/README.md
  examples/COUNT3.kvt examples/FULLADD.kvt examples/HALFADD.kvt
  examples/MUX2.kvt examples/SHIFT4.kvt examples/SRLATCH.kvt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane/examples)
# The synthesis script that turns a Verilog design into a netlist for
# korvane import.
install(FILES jobs/hdl/gates.ys DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane)

# The icon, drawn by Korvane's own graphics at build time.
add_executable(draw_icon package/icon/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE korvane_all)
set(KORVANE_ICONS ${CMAKE_BINARY_DIR}/icons/korvane-48.png ${CMAKE_BINARY_DIR}/icons/korvane-128.png
  ${CMAKE_BINARY_DIR}/icons/korvane-256.png ${CMAKE_BINARY_DIR}/icons/korvane.svg)
add_custom_command(OUTPUT ${KORVANE_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND draw_icon ${CMAKE_BINARY_DIR}/icons
  DEPENDS draw_icon
  COMMENT "Drawing the icon with Korvane's graphics")
add_custom_target(icons ALL DEPENDS ${KORVANE_ICONS})
foreach(size 48 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/korvane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KORVANE_ID}.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icons/korvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KORVANE_ID}.svg)

# The desktop entry, the file type of .KVN files and the AppStream metainfo.
configure_file(package/${KORVANE_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${KORVANE_ID}.metainfo.xml @ONLY)
install(FILES package/${KORVANE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES package/korvane-circuit.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME korvane.xml)
install(FILES ${CMAKE_BINARY_DIR}/${KORVANE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package's copyright file and changelog, as Debian keeps them.
configure_file(package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/package/changelog > ${CMAKE_BINARY_DIR}/package/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${KORVANE_FULL_VERSION})
set(CPACK_PACKAGE_CONTACT "${KORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of digital logic circuits")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Korvane builds circuits of up to 100 gates and flip-flops from the
keyboard, evaluates them step by step, clocks them, lists them, prints their
truth tables, shows them as schematics and keeps them in .KVN files. It runs
full-screen on an emulated PC display, shown in a window, in a terminal, or
headless for scripts and tests.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 is opened when the window first needs it (platform/window/sdl_library.cpp),
# ncursesw when the terminal does (platform/terminal/curses_library.cpp),
# libpng when a picture is written (platform/seeing/png_write.cpp) and zlib when
# a kitty picture is packed (platform/terminal/kitty.cpp), so the binary names
# none of them and shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libncursesw6, libpng16-16, zlib1g")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
