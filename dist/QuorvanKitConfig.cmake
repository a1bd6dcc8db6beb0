# The Quorvan door kit: find_package(QuorvanKit) gives the target QuorvanKit::kit, the
# face's headers (<quorvan/kit.h>) and libquorvan-kit.a with the ncurses it needs.
include(CMakeFindDependencyMacro)
set(CURSES_NEED_NCURSES TRUE)
set(CURSES_NEED_WIDE TRUE)
find_dependency(Curses)

if(NOT TARGET QuorvanKit::kit)
  include(${CMAKE_CURRENT_LIST_DIR}/QuorvanKitTargets.cmake)
  # ncurses is found on the machine the door is built on, not where the kit was.
  set_property(TARGET QuorvanKit::kit APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                                                      ${CURSES_LIBRARIES})
endif()
