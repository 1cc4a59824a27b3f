# Writes the version header the programs print with --version: the project version,
# and the commit when the sources are a git checkout. Run at every build; the file is
# rewritten only when its text changes, so nothing recompiles without need.
#   cmake -DSOURCE_DIR=... -DVERSION=... -DOUT=... -P WriteVersion.cmake
set(text "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=10 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result ERROR_QUIET)
  if(result EQUAL 0 AND commit)
    set(text "${VERSION} (git ${commit})")
  endif()
endif()
set(content "// Written by cmake/WriteVersion.cmake at build time.\n#pragma once\n#define CALVORA_VERSION_TEXT \"${text}\"\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
