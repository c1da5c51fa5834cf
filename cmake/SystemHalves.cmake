# The system halves of a facility (*Windows.cpp, *Posix.cpp, *Linux.cpp) compile
# alone, outside the unity batches: the system headers they include (<windows.h>
# above all, with its macros and its MulDiv) must not reach the shared sources
# batched with them.
function(orvanta_compile_halves_alone dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(source MATCHES "(Windows|Posix|Linux)\\.cpp$")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir})
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    orvanta_compile_halves_alone(${subdir})
  endforeach()
endfunction()
