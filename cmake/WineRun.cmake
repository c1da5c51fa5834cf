# Wine runs the Windows build's programs: build/windows/wine-run (cmake/wine-run.in)
# is the emulator of every test and of the build steps that run a program of the
# build (the example task). Included before the targets, which take it from here.
set(ORVANTA_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
set(ORVANTA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(ORVANTA_WINE_PATH "Z:${CMAKE_BINARY_DIR}/bin")
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.in ${ORVANTA_WINE_RUN}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANTA_WINE_RUN})

