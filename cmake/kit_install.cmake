# Installing the kit for door authors (the kit_dev component, the libquorvan-kit-dev
# package): the face's headers, libquorvan-kit.a and the test kit's libquorvan-kit-testing.a,
# pkg-config files (quorvan-kit, quorvan-kit-testing) and a CMake package (QuorvanKit,
# targets QuorvanKit::kit and QuorvanKit::testing), with the guide and the example doors.
# Both descriptions find the files relative to themselves, so the tree works from any
# prefix and from a staging directory (DESTDIR) as well.

# On a machine with a multiarch library directory the kit goes there under any prefix (the
# package's /usr as well as make install's): a static library is the machine's own, and
# pkg-config and CMake search there first.
set(QUORVAN_KIT_LIBDIR ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib")
  set(QUORVAN_KIT_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(QUORVAN_KIT_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libquorvan-kit-dev)
set(QUORVAN_KIT_CMAKEDIR ${QUORVAN_KIT_LIBDIR}/cmake/QuorvanKit)
set(QUORVAN_KIT_PKGCONFIGDIR ${QUORVAN_KIT_LIBDIR}/pkgconfig)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/quorvan
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT kit_dev FILES_MATCHING PATTERN "*.h")
install(TARGETS quorvan_kit_library quorvan_test_kit_library EXPORT QuorvanKitTargets
        ARCHIVE DESTINATION ${QUORVAN_KIT_LIBDIR} COMPONENT kit_dev)
# The package strips the library's debugging information and the compiler's notes, as it
# strips the programs.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
                            --remove-section=.note --enable-deterministic-archives
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUORVAN_KIT_LIBDIR}/libquorvan-kit.a\"
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUORVAN_KIT_LIBDIR}/libquorvan-kit-testing.a\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT kit_dev)
install(EXPORT QuorvanKitTargets NAMESPACE QuorvanKit:: DESTINATION ${QUORVAN_KIT_CMAKEDIR}
        COMPONENT kit_dev)

include(CMakePackageConfigHelpers)
# Additions to the face keep the major version; a door built for 1.x builds on any later 1.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kit/QuorvanKitConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/dist/QuorvanKitConfig.cmake
              ${PROJECT_BINARY_DIR}/kit/QuorvanKitConfigVersion.cmake
        DESTINATION ${QUORVAN_KIT_CMAKEDIR} COMPONENT kit_dev)

# The pkg-config file names the prefix from its own directory: as many steps up as the
# library directory is deep.
file(RELATIVE_PATH QUORVAN_KIT_PC_TO_PREFIX /prefix/${QUORVAN_KIT_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" QUORVAN_KIT_PC_TO_PREFIX "${QUORVAN_KIT_PC_TO_PREFIX}")
foreach(module quorvan-kit quorvan-kit-testing)
  configure_file(${PROJECT_SOURCE_DIR}/dist/${module}.pc.in ${PROJECT_BINARY_DIR}/kit/${module}.pc
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/kit/${module}.pc DESTINATION ${QUORVAN_KIT_PKGCONFIGDIR}
          COMPONENT kit_dev)
endforeach()

# The guide, the example door as a project of its own, and the licence and changelog as
# Debian reads them in a package's documentation directory.
install(FILES ${PROJECT_SOURCE_DIR}/docs/kit-guide.md ${PROJECT_SOURCE_DIR}/dist/copyright
        DESTINATION ${QUORVAN_KIT_DOCDIR} COMPONENT kit_dev)
# Their sources only: not what a build in their folders left there.
install(DIRECTORY ${QUORVAN_EXAMPLE_DOORS} DESTINATION ${QUORVAN_KIT_DOCDIR}/examples
        COMPONENT kit_dev FILES_MATCHING PATTERN "*.cpp" PATTERN "*.h" PATTERN "*.txt"
        PATTERN "Makefile" PATTERN "build" EXCLUDE)
install(CODE "
  execute_process(COMMAND gzip -9nc \"${PROJECT_SOURCE_DIR}/dist/changelog\"
                  OUTPUT_FILE \"${PROJECT_BINARY_DIR}/kit/changelog.gz\" COMMAND_ERROR_IS_FATAL ANY)
" COMPONENT kit_dev)
install(FILES ${PROJECT_BINARY_DIR}/kit/changelog.gz DESTINATION ${QUORVAN_KIT_DOCDIR}
        COMPONENT kit_dev)
