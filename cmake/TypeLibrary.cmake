# orvanta_type_library(TARGET IDL DESCRIPTION): compiles IDL into a type library
# with widl (mingw-w64-tools) and embeds it in the Windows library TARGET as its
# resource TYPELIB 1, where LoadTypeLibEx finds it by the library's own path,
# together with a version resource that names DESCRIPTION. The IDL imports Wine's
# stdole2.tlb (package libwine:i386) for IDispatch.
find_program(ORVANTA_WIDL NAMES i686-w64-mingw32-widl widl REQUIRED)
find_path(ORVANTA_STDOLE2_DIR stdole2.tlb PATHS /usr/lib/i386-linux-gnu/wine/i386-windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

function(orvanta_type_library target idl description)
  cmake_path(GET idl STEM name)
  cmake_path(ABSOLUTE_PATH idl BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set(tlb ${CMAKE_CURRENT_BINARY_DIR}/${name}.tlb)
  add_custom_command(OUTPUT ${tlb}
    COMMAND ${ORVANTA_WIDL} --win32 -L ${ORVANTA_STDOLE2_DIR} -t -o ${tlb} ${idl}
    DEPENDS ${idl} COMMENT "Compiling the type library ${name}.tlb" VERBATIM)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TypeLibrary.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${tlb})
  target_sources(${target} PRIVATE ${rc})
endfunction()
