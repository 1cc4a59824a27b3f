# What an installation holds beside the programs, and the Debian package made of it
# (`cpack -G DEB` in the build folder gives calvora_VERSION_amd64.deb).
#
# share/calvora holds the starter report templates and the language files; a user's
# first start copies them into the user data folder (settings/StarterFiles).
file(GLOB calvora_starter_templates ${PROJECT_SOURCE_DIR}/resources/reports/*.fr3)
file(GLOB calvora_language_files ${PROJECT_SOURCE_DIR}/resources/languages/*.lang)
install(FILES ${calvora_starter_templates} ${calvora_language_files} DESTINATION share/calvora)

# The desktop entry starts the program from the PATH; the user-scope one made by
# scripts/install-desktop.sh names the build folder's program instead.
file(READ ${PROJECT_SOURCE_DIR}/dist/linux/calvora.desktop.in calvora_desktop_entry)
string(REPLACE "@EXEC@" "Calvora64" calvora_desktop_entry "${calvora_desktop_entry}")
file(WRITE ${CMAKE_BINARY_DIR}/dist/calvora.desktop "${calvora_desktop_entry}")
install(FILES ${CMAKE_BINARY_DIR}/dist/calvora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/calvora.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calvora)
set(CPACK_PACKAGE_VENDOR "Norvane Software")
set(CPACK_PACKAGE_CONTACT "Calvora developers <calvora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Calibration management for measuring instruments")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps track of gages and their calibration: due dates and the overdue list, check-out and check-in, calibration records with test-point results, labels and reports, users and permissions, and a small BASIC-like script language. Embedded SQLite database or a database server through ODBC.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link come from dpkg-shlibdeps; the Qt plug-ins they load
# at run time (database drivers, the window system, SVG icons) and Qt's own translated
# texts (standard buttons, file dialogs) are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-odbc, libqt6gui6, libqt6svg6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "odbc-mariadb, odbc-postgresql, cups")
include(CPack)
