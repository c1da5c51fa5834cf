# orvanta_shipped(TARGET): TARGET goes to the line PC. On Windows each executable
# carries the manifest (the user's rights without virtualisation, the Windows versions
# it was made for, per-monitor DPI awareness as the toolkit sets it), and every file
# is stripped right after its link, so that the tests run what the package holds; its
# debugging sections go to TARGET_FILE.debug beside it, which a debugger finds by the
# link left in the file, and into the symbols zip (cmake/Windows.cmake).
set(ORVANTA_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/orvanta.manifest)
function(orvanta_shipped target)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(rc ${CMAKE_BINARY_DIR}/orvanta-manifest.rc)
    if(NOT EXISTS ${rc})
      file(WRITE ${rc} "1 24 \"${ORVANTA_MANIFEST}\"\n")
    endif()
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ORVANTA_MANIFEST})
    target_sources(${target} PRIVATE ${rc})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-unneeded --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY ORVANTA_SHIPPED ${target})
endfunction()
