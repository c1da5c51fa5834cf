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
function(orvanta_runtime_copy source destination)
  add_custom_command(OUTPUT ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${destination}
    DEPENDS ${source} VERBATIM)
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
add_custom_target(windows_runtime ALL DEPENDS ${runtime_copies})
add_dependencies(windows_runtime orvanta-control)

# The zip for a line PC, made by `cpack` in build/windows: one folder per program.
#   Tessaly/             tessaly.exe, tessaly-run.exe, the libraries, qt.conf
#   Tessaly/plugins/, Tessaly/translations/
#   Tessaly/examples/    the example's data file, partition table and task
#   Tessaly/simulator/   the simulated server: Brenlow.dll, orvanta-sim.exe and its
#                        libraries; a line PC points the server path at the real
#                        server's folder instead
#   Corvane/             corvane.exe, corvane-run.exe, the libraries, qt.conf, and
#                        plugins/, translations/, examples/ (the demo project)
#   Corvane/simulator/   the stand-in service control orvanta-control.dll with the
#                        server program it starts and their libraries, registered
#                        only where no server is installed (README.txt there)
# orvanta_package_program(FOLDER TARGET...): the programs with what they load.
function(orvanta_package_program folder)
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${folder})
  install(FILES ${ORVANTA_COMPILER_DLLS} ${ORVANTA_QT_DLLS} DESTINATION ${folder})
  foreach(plugin ${ORVANTA_QT_PLUGINS})
    get_filename_component(plugin_folder ${plugin} DIRECTORY)
    install(FILES ${ORVANTA_QT_PREFIX}/plugins/${plugin} DESTINATION ${folder}/plugins/${plugin_folder})
  endforeach()
  install(FILES ${ORVANTA_QT_TRANSLATION} DESTINATION ${folder}/translations)
  # The toolkit's library lies beside the programs, not in a bin/ folder of its own.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION ${folder})
endfunction()
# The server program with the libraries it loads, in a program's simulator/ folder.
function(orvanta_package_server folder)
  install(TARGETS orvanta-sim RUNTIME DESTINATION ${folder})
  install(FILES ${ORVANTA_COMPILER_DLLS} ${ORVANTA_QT_BIN}/Qt6Core.dll ${ORVANTA_QT_BIN}/Qt6Network.dll
          DESTINATION ${folder})
endfunction()

set(package_root Tessaly)
orvanta_package_program(${package_root} tessaly tessaly-run)
install(TARGETS brenlow_sim LIBRARY DESTINATION ${package_root}/simulator
                            RUNTIME DESTINATION ${package_root}/simulator)
orvanta_package_server(${package_root}/simulator)
install(FILES examples/data.bin examples/partition.mbn DESTINATION ${package_root}/examples)
# The example task names the package's own folders relative to it, so that it runs
# wherever the zip is unpacked when Tessaly is started in its folder.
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
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION ${package_root})

orvanta_package_program(Corvane corvane corvane-run)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/corvane-README.txt DESTINATION Corvane
        RENAME README.txt)
install(FILES examples/corvane/demo.vzp examples/corvane/demo.bin DESTINATION Corvane/examples)
orvanta_package_server(Corvane/simulator)
install(TARGETS orvanta-control LIBRARY DESTINATION Corvane/simulator
                                RUNTIME DESTINATION Corvane/simulator)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/control-README.txt DESTINATION Corvane/simulator
        RENAME README.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
add_dependencies(example_task windows_runtime)
