# TARMENU as the default line builds it, plus the configuration block placed at
# the front of the program file by a linker-script fragment.
tarvel_program(shell tarvel_shell TARMENU tarvel_config tarvel_lib)

function(tarvel_place_config_block target)
  target_link_options(${target} PRIVATE
    "LINKER:--undefined=tarvel_config_image"
    "LINKER:-T,${CMAKE_CURRENT_SOURCE_DIR}/tarmenu_block.ld")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tarmenu_block.ld)
endfunction()

if(TARGET TARMENU)
  tarvel_place_config_block(TARMENU)
endif()

# A TARMENU.EXE-like program for the tests of the placement and of storing into
# a running program file: the same block object and fragment, a small main.
if(TARVEL_TESTS)
  add_executable(config_tarmenu_like ${CMAKE_SOURCE_DIR}/tests/tools/config_tarmenu_like.cpp)
  target_link_libraries(config_tarmenu_like tarvel_config tarvel_lib)
  tarvel_place_config_block(config_tarmenu_like)
  set_target_properties(config_tarmenu_like PROPERTIES OUTPUT_NAME TARMENU SUFFIX ".EXE"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tarmenu_like)
endif()

# The block tests start these programs; the test targets are made later (tests/),
# so the dependencies are added once the whole project is read.
function(tarvel_config_test_needs)
  foreach(pair "shell_config_block_test;config_tarmenu_like;TARMENU" "shell_config_store_test;config_tarmenu_like"
               "shell_config_handover_test;tool_config_child")
    list(POP_FRONT pair test)
    if(TARGET ${test})
      foreach(need ${pair})
        if(TARGET ${need})
          add_dependencies(${test} ${need})
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
if(TARVEL_TESTS)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarvel_config_test_needs)
endif()
