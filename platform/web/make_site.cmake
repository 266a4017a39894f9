# SPDX-License-Identifier: MIT
# Finishes the web edition's folder, run by `cmake -P` after each build:
#   -DSITE=folder   holds korvane.js and korvane.wasm already
#   -DPAGE=folder   the page's own files (platform/web/page)
#   -DICONS=folder  the icons drawn by the native build (korvane-48.png,
#                   korvane-128.png, korvane-256.png, korvane.svg)
# Copies the page and the icons in; names the site's version (the first 12
# hex digits of a SHA-256 over every file), which the page puts on each
# file's address so that a browser may keep them for good, and the service
# worker names its copy by; writes the list of files it keeps; and puts a
# gzip copy beside each file a server may send compressed.
cmake_minimum_required(VERSION 3.25)
foreach(var SITE PAGE ICONS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_site.cmake needs -D${var}=...")
  endif()
endforeach()
set(ICON_FILES korvane-48.png korvane-128.png korvane-256.png korvane.svg)
foreach(icon ${ICON_FILES})
  if(NOT EXISTS ${ICONS}/${icon})
    message(FATAL_ERROR "No ${ICONS}/${icon}: the icons come from the native build (tools/build icons)")
  endif()
  file(COPY_FILE ${ICONS}/${icon} ${SITE}/${icon} ONLY_IF_DIFFERENT)
endforeach()
file(GLOB page_files RELATIVE ${PAGE} ${PAGE}/*)
set(hashes "")
foreach(name ${page_files} korvane.js korvane.wasm ${ICON_FILES})
  if(EXISTS ${PAGE}/${name})
    file(SHA256 ${PAGE}/${name} hash)
  else()
    file(SHA256 ${SITE}/${name} hash)
  endif()
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 12 version)

# Every file the page loads, by the address it loads it at.
set(kept "'./'" "'korvane.webmanifest'")
foreach(name korvane.js korvane.wasm korvane-sound.js korvane-folder.js korvane-mirror.js korvane-link.js korvane-assignment.js
             korvane-touch.js korvane-page.js korvane.css korvane.svg korvane-48.png)
  list(APPEND kept "'${name}?v=${version}'")
endforeach()
foreach(icon ${ICON_FILES})
  list(APPEND kept "'${icon}'")
endforeach()
list(JOIN kept ", " SITE_FILES)
set(SITE_VERSION ${version})
foreach(name ${page_files})
  if(name MATCHES "\\.(html|js)$")
    configure_file(${PAGE}/${name} ${SITE}/${name} @ONLY)
  else()
    file(COPY_FILE ${PAGE}/${name} ${SITE}/${name} ONLY_IF_DIFFERENT)
  endif()
endforeach()
file(WRITE ${SITE}/version.txt "${version}\n")

file(GLOB compressible ${SITE}/*.html ${SITE}/*.js ${SITE}/*.css ${SITE}/*.wasm ${SITE}/*.svg ${SITE}/*.webmanifest)
foreach(file ${compressible})
  execute_process(COMMAND gzip -9 -n -k -f ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
