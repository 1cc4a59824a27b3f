# The user manual: the Markdown files of docs/manual become build/manual/index.html with
# its screenshots (docs/manual/build-manual.py, Debian's python3-markdown), built with
# everything else and installed to share/doc/calvora/manual, where Calvora64's help
# finds it.
set(CALVORA_MANUAL_SOURCE ${PROJECT_SOURCE_DIR}/docs/manual)
# The chapters, in reading order.
set(CALVORA_MANUAL_CHAPTERS
  ${CALVORA_MANUAL_SOURCE}/getting-started.md
  ${CALVORA_MANUAL_SOURCE}/pages.md
  ${CALVORA_MANUAL_SOURCE}/settings.md
  ${CALVORA_MANUAL_SOURCE}/labels-and-reports.md
  ${CALVORA_MANUAL_SOURCE}/scripts.md
  ${CALVORA_MANUAL_SOURCE}/console-tools.md
  ${CALVORA_MANUAL_SOURCE}/maintenance.md
)
file(GLOB CALVORA_MANUAL_IMAGES CONFIGURE_DEPENDS ${CALVORA_MANUAL_SOURCE}/images/*.png)

# Debian's python3 first: its markdown module is the one python3-markdown installs.
find_program(CALVORA_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(CALVORA_PYTHON3 NAMES python3)
execute_process(COMMAND ${CALVORA_PYTHON3} -c "import markdown"
                RESULT_VARIABLE calvora_markdown_missing OUTPUT_QUIET ERROR_QUIET)
if(NOT CALVORA_PYTHON3 OR calvora_markdown_missing)
  message(WARNING "python3-markdown is not installed (scripts/install-deps.sh): the manual is not built")
  return()
endif()

set(CALVORA_MANUAL_OUTPUT ${CMAKE_BINARY_DIR}/manual)
add_custom_command(
  OUTPUT ${CALVORA_MANUAL_OUTPUT}/index.html
  COMMAND ${CALVORA_PYTHON3} ${CALVORA_MANUAL_SOURCE}/build-manual.py ${CALVORA_MANUAL_OUTPUT} ${CALVORA_MANUAL_CHAPTERS}
  DEPENDS ${CALVORA_MANUAL_SOURCE}/build-manual.py ${CALVORA_MANUAL_CHAPTERS} ${CALVORA_MANUAL_IMAGES}
  COMMENT "User manual"
  VERBATIM)
add_custom_target(manual ALL DEPENDS ${CALVORA_MANUAL_OUTPUT}/index.html)
install(DIRECTORY ${CALVORA_MANUAL_OUTPUT}/ DESTINATION share/doc/calvora/manual)
