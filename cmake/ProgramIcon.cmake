# orvanta_program_icon(LIBRARY PROGRAM EXECUTABLE): embeds packaging/PROGRAM.svg in
# LIBRARY as the resource ProgramIcon() reads. On Windows it is first drawn into a
# Windows icon file at the sizes Windows asks for, which also becomes the program
# file's own icon (Explorer, the task bar).
function(orvanta_program_icon library program executable)
  set(svg ${PROJECT_SOURCE_DIR}/packaging/${program}.svg)
  if(NOT WIN32)
    set_source_files_properties(${svg} PROPERTIES QT_RESOURCE_ALIAS ${program}.svg)
    qt_add_resources(${library} ${program}_icons PREFIX /icons FILES ${svg})
    return()
  endif()
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(ICOTOOL icotool REQUIRED)
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/${program}.ico)
  set(pngs)
  set(commands)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/${program}-${size}.png)
    list(APPEND pngs ${png})
    list(APPEND commands COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg})
  endforeach()
  add_custom_command(OUTPUT ${ico} ${commands}
    COMMAND ${ICOTOOL} -c -o ${ico} ${pngs}
    DEPENDS ${svg} COMMENT "Drawing the icon file of ${program}" VERBATIM)
  set_source_files_properties(${ico} PROPERTIES QT_RESOURCE_ALIAS ${program}.ico)
  qt_add_resources(${library} ${program}_icons PREFIX /icons FILES ${ico})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
  file(WRITE ${rc} "1 ICON \"${ico}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${executable} PRIVATE ${rc})
endfunction()
