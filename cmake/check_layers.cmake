# The build's layer check, run as
#   cmake -DSOURCE_DIR=... -DSTAMP=... -P cmake/check_layers.cmake
# before any library of Korvane compiles. Every #include of every source and
# header is checked against the layer of its file:
#
#   program    shell/ simulation/ construction/ files/ view/: the program's own
#              folders and platform/console.h, graphics.h, directory.h only
#   platform   platform/console*, graphics*, directory*, power_on*: the
#              machine and each other; nothing of the program or the front-ends
#   machine    platform/machine*, frontend*, fonts*, cp437*, write_all*, disk_file*,
#              output_file*, outside_text*: the
#              machine's own headers only
#   support    every other file of platform/: the machine and the support files;
#              nothing of the program, the platform's services or a front-end
#   front-ends platform/headless/, window/, terminal/: the support files, the
#              machine and the headless key script; SDL only in window/,
#              curses only in terminal/
#
# A forbidden include stops the build with the file, the line and the rule.
# The stamp file is written when every include passed.
cmake_minimum_required(VERSION 3.25)

set(program_folders "shell|simulation|construction|files|view")
set(machine_names "machine|frontend|fonts|cp437|write_all|disk_file|output_file|outside_text")
set(platform_names "console|graphics|directory|power_on")
# Other folders of platform/ (the web edition's, the build tools') keep their
# own rules and are not checked here.
set(frontend_folders "headless|window|terminal")
set(failures "")

# The layer of a file relative to SOURCE_DIR.
function(layer_of file out)
  if(file MATCHES "^(${program_folders})/")
    set(${out} program PARENT_SCOPE)
  elseif(file MATCHES "^platform/(${frontend_folders})/")
    set(${out} "frontend:${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(file MATCHES "^platform/(${machine_names})(_[^/]*)?\\.[^/]+$")
    set(${out} machine PARENT_SCOPE)
  elseif(file MATCHES "^platform/(${platform_names})(_[^/]*)?\\.[^/]+$")
    set(${out} platform PARENT_SCOPE)
  elseif(file MATCHES "^platform/[^/]+$")
    set(${out} support PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Why `include` (the text between the quotes or angle brackets, with the
# delimiter in front) is forbidden in `layer`; empty when it is allowed.
function(forbidden_reason layer include out)
  set(reason "")
  set(system_ui "^<(SDL2?/|SDL[_.]|n?cursesw?[/.]|ncursesw/|curses\\.h|term\\.h)")
  if(include MATCHES "${system_ui}")
    if(NOT (layer STREQUAL "frontend:window" AND include MATCHES "^<SDL")
       AND NOT (layer STREQUAL "frontend:terminal" AND NOT include MATCHES "^<SDL"))
      set(reason "only its front-end may use SDL2 or ncursesw")
    endif()
  elseif(include MATCHES "^\"(.*)$")
    set(path "${CMAKE_MATCH_1}")
    layer_of("${path}" target)
    if(layer STREQUAL "program")
      if(NOT target STREQUAL "program" AND NOT path MATCHES "^platform/(console|graphics|directory)\\.h$")
        set(reason "the program calls only platform/console.h, graphics.h and directory.h")
      endif()
    elseif(layer STREQUAL "platform")
      if(target STREQUAL "program" OR target MATCHES "^frontend" OR target STREQUAL "support")
        set(reason "the console and graphics reach only the machine")
      endif()
    elseif(layer STREQUAL "machine")
      if(NOT target STREQUAL "machine")
        set(reason "the machine includes nothing above it")
      endif()
    elseif(layer STREQUAL "support")
      if(target STREQUAL "program" OR target STREQUAL "platform" OR target MATCHES "^frontend")
        set(reason "what the front-ends share reaches only the machine")
      endif()
    elseif(layer MATCHES "^frontend:(.*)$")
      set(own "${CMAKE_MATCH_1}")
      if(target STREQUAL "program" OR target STREQUAL "platform")
        set(reason "a front-end shows the machine; it never calls the program or its services")
      elseif(target MATCHES "^frontend:(.*)$" AND NOT CMAKE_MATCH_1 STREQUAL own)
        set(reason "a front-end does not reach into another")
      endif()
    endif()
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/shell/*" "${SOURCE_DIR}/simulation/*" "${SOURCE_DIR}/construction/*"
  "${SOURCE_DIR}/files/*" "${SOURCE_DIR}/view/*" "${SOURCE_DIR}/platform/*")
foreach(file ${files})
  if(NOT file MATCHES "\\.(cpp|h)$")
    continue()
  endif()
  layer_of("${file}" layer)
  if(layer STREQUAL "")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*([<\"][^>\"]*)")
      forbidden_reason("${layer}" "${CMAKE_MATCH_1}" reason)
      if(reason)
        string(APPEND failures "${file}: forbidden ${line}: ${reason}\n")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "An include crosses the layers:\n${failures}")
endif()
file(WRITE "${STAMP}" "")
