# Debian package: cpack -G DEB in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qmz4824)
set(CPACK_PACKAGE_VENDOR "QMZ")
set(CPACK_PACKAGE_CONTACT "QMZ4824 <qmz4824@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QMZ_HOMEPAGE_URL})
# What dpkg and lintian expect of the files: control files 0644/0755,
# folders 0755. The documentation (manual, copyright, changelog), the manual
# pages, completion and file type come from cmake --install (docs/, data/).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# The libraries the program links come from dpkg-shlibdeps; what it loads at
# run time it cannot see: the platform plugin that draws the windows (the SVG
# plugins ship with libqt6svg6, which the program links), Qt's German
# translation of the standard dialogs and the fonts the fixed layout is drawn
# with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
# Recommended (installed by default): the driver for a line's shared
# history on a PostgreSQL server, Qt's translations and the fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, qt6-translations-l10n, fonts-liberation")

# Synopsis and extended description, German and English. No quotes: CPack
# writes these texts into its own configuration file.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QMZ Messgerät 48x24 programmieren und kalibrieren (panel meter tool)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Konfiguriert, programmiert und kalibriert das digitale Einbaumessgerät
QMZ 48x24 über sein Programmierinterface an einer seriellen Schnittstelle
(COM1 = /dev/ttyUSB0, COM2 = /dev/ttyUSB1).

Die serielle Schnittstelle öffnen darf nur, wer Mitglied der Gruppe
dialout ist:
  sudo adduser BENUTZER dialout   (danach neu anmelden)
Das Paket ändert keine Geräteregeln (udev) des Systems.

Configures, programs and calibrates the QMZ 48x24 digital panel meter through
its programming interface on a serial port. Opening the port requires
membership in the group dialout:
  sudo adduser USER dialout   (then log in again)
The package changes no system-wide device rules (udev).]=])

include(CPack)
