# SPDX-License-Identifier: MIT
# The font data of the text modes and the graphics fonts: generated at build
# time by fontgen from Debian's console fonts (console-setup-linux) and
# Hershey fonts (hershey-fonts-data). Included by the native build and the
# web edition's; `fontgen` names the program to run (a target or a path),
# `fontgen_depends` what the command waits for. Sets FONT_DATA, the
# generated source to compile into the machine.
set(CONSOLE_FONT_DIR /usr/share/consolefonts CACHE PATH "Directory of the Lat15 console fonts")
set(HERSHEY_FONT_DIR /usr/share/hershey-fonts CACHE PATH "Directory of the Hershey fonts")
function(korvane_font_data fontgen fontgen_depends)
  set(inputs
    ${CONSOLE_FONT_DIR}/Lat15-VGA8.psf.gz
    ${CONSOLE_FONT_DIR}/Lat15-VGA14.psf.gz
    ${CONSOLE_FONT_DIR}/Lat15-VGA16.psf.gz
    ${HERSHEY_FONT_DIR}/gothiceng.jhf
    ${HERSHEY_FONT_DIR}/futural.jhf)
  set(output ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${fontgen} ${output} ${inputs}
    DEPENDS ${fontgen_depends} ${inputs}
    COMMENT "Generating font data from the console and Hershey fonts")
  set(FONT_DATA ${output} PARENT_SCOPE)
endfunction()
