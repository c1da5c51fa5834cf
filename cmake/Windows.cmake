# The Windows build's runtime and its package for the line PC.
#
# build/windows/bin holds the programs with everything they load: the toolkit's and
# the compiler's libraries, the toolkit's plugins (plugins/) and its Chinese texts
# (translations/) beside them, as on a line PC; server/ holds the simulator's
# Brenlow.dll and orvanta-sim.exe with the libraries the server program loads, and
# orvanta-control.dll, the stand-in for the maker's service control, which Corvane's
# process loads (its toolkit libraries come from bin/ there, from beside it in a package).

get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(ORVANTA_QT_BIN ${qt_core_dll} DIRECTORY)
get_filename_component(ORVANTA_QT_PREFIX ${ORVANTA_QT_BIN} DIRECTORY)
# The POSIX-thread flavour's runtime, which the toolkit and the programs link.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE compiler_stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(compiler_dlls ${compiler_stdcxx} DIRECTORY)
set(ORVANTA_COMPILER_DLLS ${compiler_dlls}/libstdc++-6.dll ${compiler_dlls}/libgcc_s_dw2-1.dll
    /usr/i686-w64-mingw32/lib/libwinpthread-1.dll)
set(ORVANTA_QT_DLLS Core Gui Widgets Network)
list(TRANSFORM ORVANTA_QT_DLLS REPLACE "(.+)" "${ORVANTA_QT_BIN}/Qt6\\1.dll")
# What the programs load from the toolkit's plugins: the window system, its style,
# and the icon format.
set(ORVANTA_QT_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll)
set(ORVANTA_QT_TRANSLATION ${ORVANTA_QT_PREFIX}/translations/qtbase_zh_CN.qm)

# In the build tree the toolkit finds its plugins and texts next to its own library:
# bin/../plugins, bin/../translations. The tests also load the offscreen plugin.
set(runtime_bin ${CMAKE_BINARY_DIR}/bin)
set(runtime_copies)
# orvanta_runtime_copy(SOURCE DESTINATION): one more file for windows_runtime.
# A library comes without its debugging sections (the compiler's C++ library is 21.5 MB
# with them, 2 MB without), so that the tests load what the package holds.
function(orvanta_runtime_copy source destination)
  if(source MATCHES "[.]dll$")
    get_filename_component(folder ${destination} DIRECTORY)
    add_custom_command(OUTPUT ${destination}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_OBJCOPY} --strip-unneeded ${source} ${destination}
      DEPENDS ${source} VERBATIM)
  else()
    add_custom_command(OUTPUT ${destination}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${destination}
      DEPENDS ${source} VERBATIM)
  endif()
  set(runtime_copies ${runtime_copies} ${destination} PARENT_SCOPE)
endfunction()
foreach(dll ${ORVANTA_COMPILER_DLLS} ${ORVANTA_QT_DLLS} ${ORVANTA_QT_BIN}/Qt6Test.dll)
  get_filename_component(name ${dll} NAME)
  orvanta_runtime_copy(${dll} ${runtime_bin}/${name})
endforeach()
foreach(plugin ${ORVANTA_QT_PLUGINS} platforms/qoffscreen.dll)
  orvanta_runtime_copy(${ORVANTA_QT_PREFIX}/plugins/${plugin} ${CMAKE_BINARY_DIR}/plugins/${plugin})
endforeach()
orvanta_runtime_copy(${ORVANTA_QT_TRANSLATION} ${CMAKE_BINARY_DIR}/translations/qtbase_zh_CN.qm)
# The offscreen plugin on Windows draws with the fonts of one folder, lib/fonts under
# the toolkit's prefix, not with the system's: it gets the Song face that stands in
# for 宋体 where the system lacks it, so the tests lay dialogs out as on a line PC.
find_file(ORVANTA_SONG_FACE uming.ttc PATHS /usr/share/fonts/truetype/arphic
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(ORVANTA_SONG_FACE)
  list(APPEND runtime_copies ${CMAKE_BINARY_DIR}/lib/fonts/uming.ttc)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/lib/fonts/uming.ttc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib/fonts
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${ORVANTA_SONG_FACE}
            ${CMAKE_BINARY_DIR}/lib/fonts/uming.ttc
    DEPENDS ${ORVANTA_SONG_FACE} VERBATIM)
else()
  message(WARNING "The Song face (Debian package fonts-arphic-uming) is missing: the "
                  "widget tests under Wine will draw with no font at all and fail.")
endif()
# The programs in bin/ lie beside the toolkit's library, where it would take their own
# folder as its prefix and miss plugins/ and translations/ when run by hand.
file(WRITE ${runtime_bin}/qt.conf "[Paths]\nPrefix=..\n")
add_custom_target(windows_runtime ALL DEPENDS ${runtime_copies})
add_dependencies(windows_runtime orvanta-control)

# The symbols of every shipped file (cmake/Shipped.cmake), kept apart from the package.
get_property(ORVANTA_SHIPPED GLOBAL PROPERTY ORVANTA_SHIPPED)
set(symbol_files)
foreach(shipped ${ORVANTA_SHIPPED})
  list(APPEND symbol_files $<PATH:RELATIVE_PATH,$<TARGET_FILE:${shipped}>.debug,${CMAKE_BINARY_DIR}>)
endforeach()
add_custom_target(windows_symbols
  COMMAND ${CMAKE_COMMAND} -E tar cf
          ${CMAKE_BINARY_DIR}/orvanta-${PROJECT_VERSION}-win32-symbols.zip --format=zip ${symbol_files}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DEPENDS ${ORVANTA_SHIPPED} VERBATIM)

# The zip for a line PC, made by `cpack` in build/windows, and the installer made from
# the same files (packaging/windows/make-installer): one folder, Orvanta/, whose
# programs share one copy of the toolkit and the compiler's libraries. The simulator's
# server program and stand-in control lie there too, since the system's loader looks
# for a program's libraries in its own folder.
#   Orvanta/             tessaly.exe, tessaly-run.exe, corvane.exe, corvane-run.exe,
#                        orvanta-sim.exe and orvanta-control.dll (the simulator's
#                        server program and its stand-in for the maker's service
#                        control), the libraries, qt.conf, README.txt
#   Orvanta/plugins/, Orvanta/translations/
#   Orvanta/simulator/   Brenlow.dll, the simulated server's MES library, which needs
#                        no other library; Tessaly's server path names this folder
#   Orvanta/examples/    Tessaly's example task with its data file and partition
#                        table, and Corvane's demo project with its data file
set(package_root Orvanta)
install(TARGETS tessaly tessaly-run corvane corvane-run orvanta-sim RUNTIME DESTINATION ${package_root})
install(TARGETS orvanta-control LIBRARY DESTINATION ${package_root} RUNTIME DESTINATION ${package_root})
foreach(dll ${ORVANTA_COMPILER_DLLS} ${ORVANTA_QT_DLLS})
  get_filename_component(name ${dll} NAME)
  install(FILES ${runtime_bin}/${name} DESTINATION ${package_root})
endforeach()
foreach(plugin ${ORVANTA_QT_PLUGINS})
  get_filename_component(plugin_folder ${plugin} DIRECTORY)
  install(FILES ${CMAKE_BINARY_DIR}/plugins/${plugin} DESTINATION ${package_root}/plugins/${plugin_folder})
endforeach()
install(FILES ${ORVANTA_QT_TRANSLATION} DESTINATION ${package_root}/translations)
# The README names the installer of this version. qt.conf: the toolkit's library lies
# beside the programs, not in a bin/ folder of its own.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf ${CMAKE_BINARY_DIR}/README.txt
        DESTINATION ${package_root})
install(TARGETS brenlow_sim LIBRARY DESTINATION ${package_root}/simulator
                            RUNTIME DESTINATION ${package_root}/simulator)
install(FILES examples/data.bin examples/partition.mbn examples/corvane/demo.vzp examples/corvane/demo.bin
        DESTINATION ${package_root}/examples)
# The example task names the package's own folders relative to it, so that it runs
# wherever the package is unpacked or installed when Tessaly is started in its folder.
install(CODE "
  set(example \"\${CMAKE_INSTALL_PREFIX}/${package_root}/examples/example.vzt\")
  message(STATUS \"Installing: \${example}\")
  execute_process(
    COMMAND \"${ORVANTA_WINE_RUN}\" \"$<TARGET_FILE:fill_example_task>\"
            \"Z:${PROJECT_SOURCE_DIR}/examples/example.vzt.in\" \"Z:\${example}\"
            examples simulator .
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"The example task could not be written.\")
  endif()")

# The installer (packaging/windows/orvanta.wxs) from the files `cmake --install` stages,
# which are the zip's.
set(installer ${CMAKE_BINARY_DIR}/orvanta-${PROJECT_VERSION}-win32.msi)
set(stage ${CMAKE_BINARY_DIR}/installer-stage)
add_custom_target(windows_installer
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage}
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/make-installer ${stage}/Orvanta
          ${CMAKE_BINARY_DIR}/tessaly/app ${PROJECT_VERSION} ${installer}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  DEPENDS ${ORVANTA_SHIPPED} example_task VERBATIM)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The files are stripped already, as the tests ran them.
set(CPACK_STRIP_FILES OFF)
include(CPack)
add_dependencies(example_task windows_runtime)
