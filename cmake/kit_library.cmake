# The kit as one static library, libquorvan-kit.a: the objects of the kit's layer and of
# every layer below it, found by following the layers' links, so a layer the kit comes to
# link (or a source file added to one) is in the library without a change here.
#
# Static only: the face is young and still grows, so its ABI is not yet one a shared
# library could promise, and a door linked statically stands alone on the BBS's machine.

function(quorvan_layers_below target result)
  set(found ${${result}})
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET ${link} AND link MATCHES "^quorvan_" AND NOT link IN_LIST found)
      get_target_property(type ${link} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND found ${link})
        quorvan_layers_below(${link} found)
      endif()
    endif()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# One archive of the objects of `layers`, built position-independent: a door may be linked
# as a position-independent executable by any compiler.
function(quorvan_archive target output export layers)
  set(objects)
  foreach(layer IN LISTS layers)
    set_target_properties(${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    list(APPEND objects $<TARGET_OBJECTS:${layer}>)
  endforeach()
  add_library(${target} STATIC ${objects})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} EXPORT_NAME ${export}
                                             LINKER_LANGUAGE CXX)
endfunction()

set(QUORVAN_KIT_LAYERS quorvan_kit)
quorvan_layers_below(quorvan_kit QUORVAN_KIT_LAYERS)
quorvan_archive(quorvan_kit_library quorvan-kit kit "${QUORVAN_KIT_LAYERS}")

# The test kit, libquorvan-kit-testing.a: its own layer and the fakes it runs a visit on,
# over the kit's library.
set(QUORVAN_TEST_KIT_LAYERS quorvan_test_kit)
quorvan_layers_below(quorvan_test_kit QUORVAN_TEST_KIT_LAYERS)
list(REMOVE_ITEM QUORVAN_TEST_KIT_LAYERS ${QUORVAN_KIT_LAYERS})
quorvan_archive(quorvan_test_kit_library quorvan-kit-testing testing "${QUORVAN_TEST_KIT_LAYERS}")
target_link_libraries(quorvan_test_kit_library INTERFACE quorvan_kit_library)

target_include_directories(quorvan_kit_library INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(quorvan_kit_library INTERFACE cxx_std_20)
# ncurses, under the name the machine it is used on gives it: the installed package's
# configuration finds it there.
target_link_libraries(quorvan_kit_library INTERFACE $<BUILD_INTERFACE:${CURSES_LIBRARIES}>)
