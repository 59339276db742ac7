# The two functions every folder's CMakeLists.txt calls; `tarvel_root` is the
# project's root (the fuzz project reads the same folders from elsewhere).

# A format that more than one program reads or writes: a small library of the
# files named here, in the folder of the part that owns it. Its files are left
# out of that folder's program library, so a program links the format alone.
function(tarvel_format lib dir)
  cmake_parse_arguments(F "" "" "FILES;LINKS" ${ARGN})
  set(srcs)
  foreach(f ${F_FILES})
    list(APPEND srcs ${tarvel_root}/${dir}/${f})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY tarvel_format_files_${dir} ${srcs})
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_link_libraries(${lib} PUBLIC ${F_LINKS})
  else()
    add_library(${lib} INTERFACE)
    target_link_libraries(${lib} INTERFACE ${F_LINKS})
  endif()
endfunction()

# A program folder is a library of its logic (every .cpp but main.cpp and the
# files of the folder's formats) plus a small main. New source files are picked
# up without touching the build; call after the folder's tarvel_format lines.
function(tarvel_program dir lib exe)
  cmake_parse_arguments(P "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${tarvel_root}/${dir}/*.cpp)
  list(REMOVE_ITEM srcs ${tarvel_root}/${dir}/main.cpp)
  get_property(formats GLOBAL PROPERTY tarvel_format_files_${dir})
  if(formats)
    list(REMOVE_ITEM srcs ${formats})
  endif()
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_link_libraries(${lib} PUBLIC ${P_LINKS})
  else()
    add_library(${lib} INTERFACE)
    target_link_libraries(${lib} INTERFACE ${P_LINKS})
  endif()
  if(EXISTS ${tarvel_root}/${dir}/main.cpp)
    add_executable(${exe} ${tarvel_root}/${dir}/main.cpp)
    set_target_properties(${exe} PROPERTIES OUTPUT_NAME ${exe} SUFFIX ".EXE")
    target_link_libraries(${exe} ${lib})
    # Loading the shared C++ runtime was most of a short run's start-up.
    if(NOT TARVEL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_link_options(${exe} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
  endif()
endfunction()
