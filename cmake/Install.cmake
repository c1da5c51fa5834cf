# Install layout and the Debian package.
#   bin/                     tessaly, corvane, tessaly-run, corvane-run
#   lib/orvanta/             the simulator: libBrenlow.so and orvanta-sim
#   share/tessaly/examples/  the example task, naming the installed files
#   share/corvane/examples/  the example project and its data file
#   share/applications/, share/icons/hicolor/scalable/apps/
# Installed programs keep their settings in the user's configuration folder and
# name the installed simulator there on their first start (SettingsLocation).
include(GNUInstallDirs)

set(ORVANTA_SIM_DIR lib/orvanta)
set(TESSALY_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/tessaly/examples)
set(CORVANE_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/corvane/examples)

install(TARGETS tessaly corvane tessaly-run corvane-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS brenlow_sim LIBRARY DESTINATION ${ORVANTA_SIM_DIR})
install(TARGETS orvanta-sim RUNTIME DESTINATION ${ORVANTA_SIM_DIR})

install(FILES examples/data.bin examples/partition.mbn DESTINATION ${TESSALY_EXAMPLES_DIR})
install(FILES examples/corvane/demo.vzp examples/corvane/demo.bin DESTINATION ${CORVANE_EXAMPLES_DIR})
# The example task is written at install time, with the prefix it is installed to;
# its project file is made in the folder the task is run from.
install(CODE "
  set(example \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TESSALY_EXAMPLES_DIR}/example.vzt\")
  message(STATUS \"Installing: \${example}\")
  execute_process(
    COMMAND \"$<TARGET_FILE:fill_example_task>\" \"${PROJECT_SOURCE_DIR}/examples/example.vzt.in\"
            \"\${example}\" \"\${CMAKE_INSTALL_PREFIX}/${TESSALY_EXAMPLES_DIR}\"
            \"\${CMAKE_INSTALL_PREFIX}/${ORVANTA_SIM_DIR}\" .
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"The example task could not be written.\")
  endif()")

foreach(program tessaly corvane)
  install(FILES packaging/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

set(CPACK_PACKAGE_NAME orvanta-tools)
set(CPACK_PACKAGE_VENDOR "Orvanta tools")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Tessaly and Corvane, operator programs for device-programming lines, with a simulated server")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvanta tools <tools@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The Qt, jsoncpp and C++ runtime packages the programs link, as dpkg-shlibdeps
# finds them (CPack needs the file program beside it to tell programs from data);
# without either (no dpkg-dev, no file), the packages of Debian 12.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(FILE_COMMAND file)
set(qt_depends "libqt6widgets6, libqt6svg6, libqt6network6, libqt6gui6, libqt6core6, libjsoncpp25, libstdc++6, libc6")
# The dialogs are laid out in the units of the Song face; another face gives them
# other proportions.
set(font_depends "fonts-arphic-uming")
if(DPKG_SHLIBDEPS AND FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${font_depends}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${qt_depends}, ${font_depends}")
endif()
include(CPack)
