# SPDX-License-Identifier: MIT
# Korvane's layers: one folder, one library, and one view per layer, so that
# the compiler itself refuses an include that crosses a layer the wrong way.
#
# The view of a layer is ${CMAKE_BINARY_DIR}/layers/LAYER/, a folder of
# symbolic links that holds the layer's own files under their folder's name
# (machine/machine.cpp, circuit/circuit.h, ...) and the headers of the layers
# it may use under theirs, and nothing else. A library's sources are
# compiled through its view and the view is its only include root. GCC and
# clang look for a quoted include first beside the including file as it was
# named (the link in the view, not the file it points to), then in the
# include roots; so a header of a layer the library may not use is found
# neither by its name ("window/window.h", <machine/machine.h>), nor by a
# path relative to the including file ("../../circuit/circuit.h"), nor by a
# bare name ("options.h"), nor by its path in the source tree: the compile
# stops with "No such file". tests/layers/forbidden_includes.cmake proves it.
#
# The headers of SDL2 and ncursesw lie in the system's own folder, where
# every compile finds them; only the window may include SDL2's, only the
# terminal ncursesw's. So every other library's include path also holds a
# folder of stand-ins of the same names (korvane_only_in), each an #error
# that names the one front-end.
#
# The mains, the tests and the tools see every header through the view
# "all" (the target korvane_all), and no stand-ins.

set(KORVANE_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)
# Each configure makes the views afresh, so a file taken off a list leaves
# its view.
file(REMOVE_RECURSE ${KORVANE_LAYERS_DIR})
add_library(korvane_all INTERFACE)
target_include_directories(korvane_all INTERFACE ${KORVANE_LAYERS_DIR}/all)

# Makes the stand-ins of `headers` (paths as an include names them, such as
# SDL2/SDL.h) that every library outside the layer `owner` compiles
# against, so that an include of one stops with "only the OWNER front-end
# includes WHAT". Call before the libraries are made.
function(korvane_only_in owner what)
  set(folder ${KORVANE_LAYERS_DIR}/only-${owner})
  foreach(header ${ARGN})
    file(WRITE ${folder}/${header} "#error \"only the ${owner} front-end includes ${what}\"\n")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY korvane_only_folders "${owner}=${folder}")
endfunction()

# Puts a symbolic link at NAME (relative to the view of LAYER) to FILE.
function(korvane_link_into layer name file)
  set(link ${KORVANE_LAYERS_DIR}/${layer}/${name})
  get_filename_component(folder ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${file} ${link} SYMBOLIC)
endfunction()

# Puts the one header of `entry` (used:header, a file of the HEADERS of the
# library `used`) into the view of `layer`, and links korvane_`used` into
# korvane_`name` unless `view_only` is true. Stops the configure when the
# library is not made yet or has no such header.
function(korvane_use_headers name layer entry view_only)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 used)
  list(GET parts 1 header)
  get_property(used_headers GLOBAL PROPERTY korvane_${used}_headers)
  set(found FALSE)
  foreach(pair ${used_headers})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 link)
    list(GET pair 1 file)
    get_filename_component(file_name ${link} NAME)
    if(file_name STREQUAL header)
      korvane_link_into(${layer} ${link} ${file})
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "korvane_${name} uses ${entry}, which is no header of a library made yet")
  endif()
  if(NOT view_only)
    target_link_libraries(korvane_${name} PRIVATE korvane_${used})
  endif()
endfunction()

# korvane_library(NAME [LAYER layer] SOURCES file... [HEADERS file...]
#                 [PRIVATE_HEADERS file...] [USES name...]
#                 [USES_HEADERS name:header...] [LINKS target...]
#                 [VIEW_ONLY])
#
# Makes the static library korvane_NAME of the current folder. Its files
# (paths relative to the folder) go into the view of LAYER (default: the
# folder's name) under the folder's name; HEADERS are what the libraries
# that use it may include, PRIVATE_HEADERS only its own. USES names the
# libraries (as NAME) it calls: it links them, and the HEADERS of those in
# another layer join its view. They must have been made before. A library
# of the program's table of layers (the root CMakeLists.txt) takes its USES
# from there, as the global property korvane_NAME_uses.
# USES_HEADERS takes a few headers of a library of a lower layer that the
# rest of that library stays hidden from (machine:outside_text.h): it links
# the library, and only the headers named join the view. LINKS are
# outside libraries (SDL2, ncursesw, libpng) it links, and whoever links it
# (their headers may be named in its own). Every header also
# joins the view "all"; the library is linked into korvane_all. VIEW_ONLY
# makes the view and no library (the web's, in the native build, for the
# test of the layers).
function(korvane_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "VIEW_ONLY" "LAYER" "SOURCES;HEADERS;PRIVATE_HEADERS;USES;USES_HEADERS;LINKS")
  get_property(table_uses GLOBAL PROPERTY korvane_${name}_uses)
  list(APPEND arg_USES ${table_uses})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(layer ${arg_LAYER})
  if(NOT layer)
    set(layer ${folder})
  endif()
  set(view ${KORVANE_LAYERS_DIR}/${layer})
  set(compiled "")
  foreach(file ${arg_SOURCES})
    korvane_link_into(${layer} ${folder}/${file} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    list(APPEND compiled ${view}/${folder}/${file})
  endforeach()
  set(shown "")
  foreach(file ${arg_HEADERS} ${arg_PRIVATE_HEADERS})
    korvane_link_into(${layer} ${folder}/${file} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    korvane_link_into(all ${folder}/${file} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  foreach(file ${arg_HEADERS})
    list(APPEND shown ${folder}/${file}=${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set_property(GLOBAL PROPERTY korvane_${name}_layer ${layer})
  set_property(GLOBAL PROPERTY korvane_${name}_headers ${shown})

  if(NOT arg_VIEW_ONLY)
    add_library(korvane_${name} STATIC ${compiled})
    target_include_directories(korvane_${name} PRIVATE ${view})
    get_property(only_folders GLOBAL PROPERTY korvane_only_folders)
    foreach(pair ${only_folders})
      string(REPLACE "=" ";" pair "${pair}")
      list(GET pair 0 owner)
      list(GET pair 1 folder)
      if(NOT owner STREQUAL layer)
        target_include_directories(korvane_${name} PRIVATE ${folder})
      endif()
    endforeach()
  endif()
  foreach(used ${arg_USES})
    get_property(used_layer GLOBAL PROPERTY korvane_${used}_layer)
    if(NOT used_layer)
      message(FATAL_ERROR "korvane_${name} uses ${used}, which is not made yet")
    endif()
    if(NOT used_layer STREQUAL layer)
      get_property(used_headers GLOBAL PROPERTY korvane_${used}_headers)
      foreach(pair ${used_headers})
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 link)
        list(GET pair 1 file)
        korvane_link_into(${layer} ${link} ${file})
      endforeach()
    endif()
    if(NOT arg_VIEW_ONLY)
      target_link_libraries(korvane_${name} PRIVATE korvane_${used})
    endif()
  endforeach()
  foreach(entry ${arg_USES_HEADERS})
    korvane_use_headers(${name} ${layer} ${entry} ${arg_VIEW_ONLY})
  endforeach()
  if(arg_VIEW_ONLY)
    return()
  endif()
  if(arg_LINKS)
    target_link_libraries(korvane_${name} PUBLIC ${arg_LINKS})
  endif()
  target_link_libraries(korvane_all INTERFACE korvane_${name})
endfunction()
