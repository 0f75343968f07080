# Installs the build into PREFIX and checks that the program, its desktop
# entry, icon and AppStream metadata land where desktops look for them, and
# that the installed program answers --version.
# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DVERSION=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path
    bin/qmz4824
    share/applications/${APP_ID}.desktop
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/metainfo/${APP_ID}.metainfo.xml
    share/mime/packages/qmz4824.xml
    share/man/man1/qmz4824.1.gz
    share/man/de/man1/qmz4824.1.gz
    share/bash-completion/completions/qmz4824
    share/zsh/vendor-completions/_qmz4824
    share/doc/qmz4824/manual.de.html
    share/doc/qmz4824/manual.en.html
    share/doc/qmz4824/copyright
    share/doc/qmz4824/changelog.gz
    share/doc/qmz4824/examples/4-20mA_0-1000_relais.dig
    share/doc/qmz4824/examples/0-10V_prozent.dig
    share/doc/qmz4824/examples/kalibrierung_20mA.dig)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ ${PREFIX}/share/applications/${APP_ID}.desktop desktop)
if(NOT desktop MATCHES "\nIcon=${APP_ID}\n" OR NOT desktop MATCHES "\nExec=qmz4824 --desktop %f\n")
  message(FATAL_ERROR "the desktop entry names another icon or program")
endif()
file(READ ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
   OR NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metadata names another desktop entry or version")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        ${PREFIX}/bin/qmz4824 --version
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out STREQUAL "qmz4824 ${VERSION}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "installed qmz4824 --version: exit ${result}, out '${out}', err '${err}'")
endif()
