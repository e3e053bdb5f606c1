# The library as a CMake package: find_package(Velka) gives Velka::JwwGaibu, Velka::MyFunc and
# what they link. `cmake --install` lays out the prefix the GNU way: programs in bin/, headers in
# include/, the libraries, the package and the MinGW toolchain in lib/, the licence and the guides
# in share/doc/velka/. The release zip (component "release", which a full install leaves out) holds
# the programs, the licence and the user guide in one flat folder, as a Windows user unpacks it.
if(NOT CMAKE_INSTALL_DOCDIR)  # GNUInstallDirs would name it after the project, Velka
  set(CMAKE_INSTALL_DOCDIR share/doc/velka CACHE PATH "Documentation (share/doc/velka)" FORCE)
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(velka_libraries velka_platform velka_util velka_gaibu)
if(TARGET velka_preview)
  list(APPEND velka_libraries velka_preview)
endif()
install(TARGETS ${velka_libraries} EXPORT VelkaTargets COMPONENT library
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(target IN LISTS velka_libraries)
  get_target_property(headers ${target} VELKA_PUBLIC_HEADERS)
  if(NOT headers)
    continue()  # the platform layer has no header of its own for tools
  endif()
  foreach(h IN LISTS headers)
    get_filename_component(dir ${h} DIRECTORY)
    install(FILES ${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${dir} COMPONENT library)
  endforeach()
endforeach()

set(velka_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Velka)
install(EXPORT VelkaTargets NAMESPACE Velka:: FILE VelkaTargets.cmake
  DESTINATION ${velka_cmake_dir} COMPONENT library)
configure_package_config_file(cmake/VelkaConfig.cmake.in ${PROJECT_BINARY_DIR}/VelkaConfig.cmake
  INSTALL_DESTINATION ${velka_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelkaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
# the toolchain a tool for Windows is built with, beside the package it finds
install(FILES ${PROJECT_BINARY_DIR}/VelkaConfig.cmake ${PROJECT_BINARY_DIR}/VelkaConfigVersion.cmake
  cmake/mingw-w64-x86_64.cmake
  DESTINATION ${velka_cmake_dir} COMPONENT library)
# the tool writer's guide, the file format, the example files and the first tool
install(FILES docs/library.md docs/format.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT library)
install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT library)

# ---- the programs, the licence, the user guide (its version line from project())
configure_file(docs/guide/Velka-guide.txt ${VELKA_GENERATED}/Velka-guide.txt @ONLY NEWLINE_STYLE CRLF)
set(velka_programs)
foreach(program velka_dialog velka_hdim velka_svg)
  if(TARGET ${program})
    list(APPEND velka_programs ${program})
  endif()
endforeach()
if(velka_programs)
  install(TARGETS ${velka_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  install(TARGETS ${velka_programs} RUNTIME DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
endif()
install(FILES LICENSE ${VELKA_GENERATED}/Velka-guide.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
install(FILES LICENSE ${VELKA_GENERATED}/Velka-guide.txt DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Velka)
  set(CPACK_PACKAGE_VENDOR "The Velka authors")
  set(CPACK_PACKAGE_FILE_NAME Velka-${PROJECT_VERSION}-win64)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_STRIP_FILES ON)  # the programs without their debug sections
  # the release component only: no headers or libraries in the zip, and no component suffix
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Velka;release;/")
  include(CPack)
endif()
