# SPDX-License-Identifier: MIT
# Korvane's full version: the release number (PROJECT_VERSION), then, in a
# git checkout, "+git" and the commit's date and time in UTC and its short
# hash, as in 1.1.0+git20270104.072554.b5696ef. Debian's version order
# compares the date and time as numbers, so a package built from a later
# commit is newer than one from an earlier commit and installs over it; a
# package of the plain release number is older than either. Outside a
# checkout (a source archive) the version is the release number alone.
#
# $KORVANE_COMMIT (in the environment at configure time, default HEAD)
# names the commit whose version this is, for the check that a package of
# an earlier commit is upgraded by one of a later commit.
#
# Included after project(); sets KORVANE_FULL_VERSION. The configure runs
# again when the checkout moves to another commit, and writes
# ${CMAKE_BINARY_DIR}/version/korvane_version.h (KORVANE_VERSION), which
# is rewritten only when the version changes.

set(KORVANE_FULL_VERSION ${PROJECT_VERSION})
set(korvane_commit HEAD)
if(DEFINED ENV{KORVANE_COMMIT} AND NOT "$ENV{KORVANE_COMMIT}" STREQUAL "")
  set(korvane_commit $ENV{KORVANE_COMMIT})
endif()
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
      ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --no-show-signature
      --format=%cd.%h --abbrev=7 --date=format-local:%Y%m%d.%H%M%S ${korvane_commit} --
    OUTPUT_VARIABLE korvane_stamp OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE korvane_git_status)
  if(korvane_git_status EQUAL 0 AND korvane_stamp MATCHES "^[0-9]+\\.[0-9]+\\.[0-9a-f]+$")
    set(KORVANE_FULL_VERSION ${PROJECT_VERSION}+git${korvane_stamp})
    # A commit, a checkout or a new branch head makes the configure run
    # again, so that the version follows the checkout.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --absolute-git-dir
      OUTPUT_VARIABLE korvane_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --git-common-dir
      OUTPUT_VARIABLE korvane_common_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} symbolic-ref -q HEAD
      OUTPUT_VARIABLE korvane_branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT IS_ABSOLUTE "${korvane_common_dir}")
      set(korvane_common_dir ${CMAKE_SOURCE_DIR}/${korvane_common_dir})
    endif()
    set(korvane_head_files ${korvane_git_dir}/HEAD ${korvane_common_dir}/packed-refs)
    if(korvane_branch)   # not on a detached head
      list(APPEND korvane_head_files ${korvane_common_dir}/${korvane_branch})
    endif()
    foreach(file ${korvane_head_files})
      if(EXISTS ${file} AND NOT IS_DIRECTORY ${file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
      endif()
    endforeach()
  endif()
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/version/korvane_version.h
  CONTENT "// The full version of this build (cmake/version.cmake).\n#define KORVANE_VERSION \"${KORVANE_FULL_VERSION}\"\n")
