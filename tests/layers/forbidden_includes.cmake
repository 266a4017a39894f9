# SPDX-License-Identifier: MIT
# The layers hold: each line of the table below is a small translation unit,
# one include and a declaration, compiled as a file of that layer's folder
# with the flags the build gives that layer's sources (from the build's
# compile_commands.json). A forbidden include must stop the compile with
# "not found"; an allowed one must compile, so the test cannot pass by
# everything failing.
#
#   cmake -DBUILD_DIR=build -P tests/layers/forbidden_includes.cmake
#
# The views of the build (BUILD_DIR/layers) are copied into a scratch
# folder, the translation units are written into the copy, and the scratch
# folder is removed at the end.
cmake_minimum_required(VERSION 3.25)

# view|folder in the view|the include|refused or compiles
set(cases
  # The program calls the services, never the machine or a front-end.
  "simulation|simulation|#include <machine/machine.h>|refused"
  "simulation|simulation|#include \"machine/machine.h\"|refused"
  "simulation|simulation|#include <window/window.h>|refused"
  "simulation|simulation|#include \"window/window.h\"|refused"
  "simulation|simulation|#include \"platform/machine/machine.h\"|refused"
  "simulation|simulation|#include <platform/machine/machine.h>|refused"
  "simulation|simulation|#include \"../platform/machine/machine.h\"|refused"
  "simulation|simulation|#include \"../../platform/machine/machine.h\"|refused"
  "shell|shell|#include \"services/graphics_internal.h\"|refused"
  "shell|shell|#include \"seeing/render.h\"|refused"
  "shell|shell|#include \"headless/headless.h\"|refused"
  "shell|shell|#include <SDL.h>|refused"
  "shell|shell|#include <SDL2/SDL.h>|refused"
  "view|view|#include <ncurses.h>|refused"
  "view|view|#include <ncursesw/curses.h>|refused"
  "simulation|simulation|#include \"services/console.h\"|compiles"
  "view|view|#include \"circuit/circuit.h\"|compiles"
  "shell|shell|#include \"../simulation/engine.h\"|compiles"
  # The program's own layers, bottom to top: circuit, screen, simulation,
  # then construction, files and view beside each other, then the shell
  # (the table of the root CMakeLists.txt). Nothing includes a layer above
  # it or beside it.
  "circuit|circuit|#include \"screen/menu_routines.h\"|refused"
  "circuit|circuit|#include \"simulation/engine.h\"|refused"
  "circuit|circuit|#include \"../shell/main_program.h\"|refused"
  "circuit|circuit|#include \"services/console.h\"|compiles"
  "screen|screen|#include \"simulation/engine.h\"|refused"
  "screen|screen|#include \"view/graphic_view.h\"|refused"
  "screen|screen|#include \"shell/main_program.h\"|refused"
  "screen|screen|#include \"circuit/program_state.h\"|compiles"
  "simulation|simulation|#include \"construction/alter_menu.h\"|refused"
  "simulation|simulation|#include \"../construction/new_circuit.h\"|refused"
  "simulation|simulation|#include \"view/graphic_view.h\"|refused"
  "simulation|simulation|#include \"files/file_menu.h\"|refused"
  "simulation|simulation|#include \"screen/menu_routines.h\"|refused"
  "simulation|simulation|#include \"shell/main_program.h\"|refused"
  "simulation|simulation|#include \"circuit/circuit.h\"|compiles"
  "simulation|simulation|#include \"simulation/table_forms/truth_table_plan.h\"|compiles"
  "construction|construction|#include \"files/circuit_file.h\"|refused"
  "construction|construction|#include \"view/gate_symbols.h\"|refused"
  "construction|construction|#include \"simulation/engine.h\"|refused"
  "construction|construction|#include \"shell/main_program.h\"|refused"
  "construction|construction|#include \"screen/menu_routines.h\"|compiles"
  "files|files|#include \"construction/alter_menu.h\"|refused"
  "files|files|#include \"../view/graphic_view.h\"|refused"
  "files|files|#include \"shell/recovery_file.h\"|refused"
  "files|files|#include \"screen/screen_save.h\"|compiles"
  "view|view|#include \"construction/circuit_edits.h\"|refused"
  "view|view|#include \"files/circuit_file.h\"|refused"
  "view|view|#include \"shell/main_program.h\"|refused"
  "view|view|#include \"../shell/main_program.h\"|refused"
  "view|view|#include \"simulation/engine.h\"|compiles"
  # The truth table's fast forms are the engine's own.
  "view|view|#include \"simulation/table_forms/truth_table_plan.h\"|refused"
  "view|view|#include \"../simulation/table_forms/truth_table_rows.h\"|refused"
  "shell|shell|#include \"simulation/table_forms/truth_table_forms.h\"|refused"
  "jobs|check|#include \"simulation/table_forms/truth_table_words.h\"|refused"
  "shell|shell|#include \"view/graphic_view.h\"|compiles"
  # The jobs: the program's files and engine, the services; no front-end,
  # no machine.
  "jobs|check|#include \"window/window.h\"|refused"
  "jobs|check|#include \"machine/machine.h\"|refused"
  "jobs|check|#include \"../../platform/machine/machine.h\"|refused"
  "jobs|check|#include \"files/circuit_file.h\"|compiles"
  "jobs|check|#include \"simulation/engine.h\"|compiles"
  "jobs|check|#include \"circuit/circuit.h\"|compiles"
  # The jobs never reach the program's screen, its commands or its shell.
  "jobs|check|#include \"screen/menu_routines.h\"|refused"
  "jobs|check|#include \"shell/main_program.h\"|refused"
  "jobs|hdl|#include \"construction/circuit_edits.h\"|refused"
  "jobs|hdl|#include \"view/graphic_view.h\"|refused"
  # The services reach the machine only.
  "services|services|#include \"options.h\"|refused"
  "services|services|#include \"headless/headless.h\"|refused"
  "services|services|#include \"circuit/circuit.h\"|refused"
  "services|services|#include \"../../circuit/circuit.h\"|refused"
  "services|services|#include \"../options/options.h\"|refused"
  "services|services|#include \"keys/key_script.h\"|refused"
  "services|services|#include <SDL2/SDL_video.h>|refused"
  "services|services|#include \"machine/machine.h\"|compiles"
  "services|services|#include \"graphics_internal.h\"|compiles"
  # The machine includes nothing above it.
  "machine|machine|#include \"services/console.h\"|refused"
  "machine|machine|#include \"keys/pc_keys.h\"|refused"
  "machine|machine|#include \"../services/console.h\"|refused"
  "machine|machine|#include \"machine/cp437.h\"|compiles"
  # Keys, seeing and options: the machine only.
  "keys|keys|#include \"seeing/render.h\"|refused"
  "keys|keys|#include \"services/console.h\"|refused"
  "keys|keys|#include \"machine/machine.h\"|compiles"
  "seeing|seeing|#include \"services/graphics.h\"|refused"
  "seeing|seeing|#include \"options/options.h\"|refused"
  "seeing|seeing|#include \"machine/fonts.h\"|compiles"
  "options|options|#include \"services/console.h\"|refused"
  "options|options|#include \"window/window.h\"|refused"
  "options|options|#include \"machine/machine.h\"|compiles"
  # The front-ends: keys, seeing, options and the machine; never each
  # other, the services or the program; SDL only in the window.
  "headless|headless|#include \"../../simulation/engine.h\"|refused"
  "headless|headless|#include \"shell/main_program.h\"|refused"
  "headless|headless|#include \"terminal/terminal.h\"|refused"
  "headless|headless|#include \"services/console.h\"|refused"
  "headless|headless|#include <term.h>|refused"
  "headless|headless|#include \"keys/key_script.h\"|compiles"
  "terminal|terminal|#include \"../../circuit/circuit.h\"|refused"
  "terminal|terminal|#include \"../window/keys.h\"|refused"
  "terminal|terminal|#include \"window/keys.h\"|refused"
  "terminal|terminal|#include <SDL.h>|refused"
  "terminal|terminal|#include <SDL2/SDL_audio.h>|refused"
  "terminal|terminal|#include \"seeing/screen_text.h\"|compiles"
  "terminal|terminal|#include \"keys.h\"|compiles"
  "terminal|terminal|#include <curses.h>|compiles"
  "window|window|#include \"terminal/screen.h\"|refused"
  "window|window|#include \"../../circuit/circuit.h\"|refused"
  "window|window|#include <curses.h>|refused"
  "window|window|#include <SDL.h>|compiles"
  "window|window|#include <SDL2/SDL_audio.h>|compiles"
  "window|window|#include \"seeing/render.h\"|compiles"
  "web|web|#include \"circuit/circuit.h\"|refused"
  "web|web|#include \"../../circuit/circuit.h\"|refused"
  "web|web|#include \"terminal/terminal.h\"|refused"
  "web|web|#include \"services/console.h\"|refused"
  "web|web|#include \"options/options.h\"|refused"
  "web|web|#include \"keys/web_keys.h\"|compiles"
  # The jobs: the circuit files, the engine, the circuit's tables and the
  # services; never the machine or a front-end.
  "jobs|check|#include \"headless/headless.h\"|refused"
  "jobs|check|#include \"machine/machine.h\"|refused"
  "jobs|check|#include \"../../platform/window/window.h\"|refused"
  "jobs|check|#include \"files/circuit_file.h\"|compiles"
  "jobs|jobs|#include \"check/check_jobs.h\"|compiles"
  "jobs|hdl|#include \"window/window.h\"|refused"
  "jobs|hdl|#include \"services/waveform.h\"|compiles"
  # Of the machine the jobs see the writing of files and outputs and the
  # quoting, never the emulated PC.
  "jobs|check|#include \"machine/outside_text.h\"|compiles"
  "jobs|hdl|#include \"machine/output_file.h\"|compiles"
  "jobs|hdl|#include \"machine/frontend.h\"|refused"
  # The waveform service is told of passes; it knows nothing of the jobs.
  "services|services|#include \"hdl/vcd_writer.h\"|refused"
  "simulation|simulation|#include \"hdl/session_waveform.h\"|refused"
)

# The native build does not compile the web's sources; its cases take the
# flags of the headless front-end, with the web's own view.
set(flags_of_web headless)

if(NOT BUILD_DIR OR NOT EXISTS ${BUILD_DIR}/compile_commands.json)
  message(FATAL_ERROR "give -DBUILD_DIR=, a built folder with compile_commands.json")
endif()
get_filename_component(BUILD_DIR ${BUILD_DIR} ABSOLUTE)
file(READ ${BUILD_DIR}/compile_commands.json commands)
string(JSON command_count LENGTH "${commands}")
math(EXPR last "${command_count} - 1")

string(REGEX REPLACE "([.+*?^$()|])" "\\\\\\1" build_dir_pattern "${BUILD_DIR}")

# The compile command of a source in the view of `view`, as a list.
function(command_of view out)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file MATCHES "^${build_dir_pattern}/layers/${view}/")
      string(JSON command GET "${commands}" ${i} command)
      separate_arguments(command UNIX_COMMAND "${command}")
      set(${out} "${command}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# `command`, a compile in the view of `flags_view`, made to check `source`
# only against the copy of the views in `copy`: the include root moved to
# the copy of `view`, the other include folders of the build's views to
# their copies, no object, no dependency file.
function(syntax_check command flags_view view copy source out)
  set(result "")
  set(skip 0)
  foreach(word ${command})
    if(skip)
      set(skip 0)
    elseif(word MATCHES "^-(o|c|MT|MF|MQ)$")
      set(skip 1)
    elseif(word MATCHES "^-(MD|MMD)$")
    elseif(word STREQUAL "-I${BUILD_DIR}/layers/${flags_view}")
      list(APPEND result -I${copy}/${view})
    elseif(word MATCHES "^-I${build_dir_pattern}/layers/(.*)$")
      list(APPEND result -I${copy}/${CMAKE_MATCH_1})
    else()
      list(APPEND result "${word}")
    endif()
  endforeach()
  list(APPEND result -fsyntax-only ${source})
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE scratch OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND cp -a ${BUILD_DIR}/layers ${scratch}/layers RESULT_VARIABLE copied)
set(failures "")
if(NOT copied EQUAL 0)
  string(APPEND failures "cannot copy ${BUILD_DIR}/layers\n")
endif()
set(number 0)
foreach(case ${cases})
  if(NOT copied EQUAL 0)
    break()
  endif()
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 view)
  list(GET case 1 folder)
  list(GET case 2 include)
  list(GET case 3 expected)
  math(EXPR number "${number} + 1")
  set(flags_view ${view})
  if(DEFINED flags_of_${view})
    command_of(${view} command)
    if(NOT command)
      set(flags_view ${flags_of_${view}})
    endif()
  endif()
  command_of(${flags_view} command)
  if(NOT command)
    string(APPEND failures "no compile command for the view ${flags_view}\n")
    continue()
  endif()
  set(source ${scratch}/layers/${view}/${folder}/layer_case_${number}.cpp)
  file(WRITE ${source} "${include}\nint layer_case_${number};\n")
  syntax_check("${command}" ${flags_view} ${view} ${scratch}/layers ${source} check)
  execute_process(COMMAND ${check} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(where "${view}/${folder}: ${include}")
  if(expected STREQUAL "compiles")
    if(NOT status EQUAL 0)
      string(APPEND failures "${where}: should compile, but:\n${output}\n")
    endif()
  elseif(status EQUAL 0)
    string(APPEND failures "${where}: compiled, should be refused\n")
  elseif(NOT output MATCHES "(No such file or directory|file not found|only the [a-z]+ front-end includes)")
    string(APPEND failures "${where}: failed for another reason than a header not found:\n${output}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${scratch})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${number} includes: each refused or compiled as the layers say")
