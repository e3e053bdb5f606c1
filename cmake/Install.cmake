# The library as a CMake package: find_package(Velka) gives Velka::JwwGaibu, Velka::MyFunc and
# what they link. The programs, the licence and the user guide form the release (component
# "release"), which the Windows build packs into a zip.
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
install(FILES ${PROJECT_BINARY_DIR}/VelkaConfig.cmake ${PROJECT_BINARY_DIR}/VelkaConfigVersion.cmake
  DESTINATION ${velka_cmake_dir} COMPONENT library)

# ---- the release: the programs, the licence, the guide
set(velka_programs)
foreach(program velka_dialog velka_hdim velka_svg)
  if(TARGET ${program})
    list(APPEND velka_programs ${program})
  endif()
endforeach()
if(velka_programs)
  install(TARGETS ${velka_programs} RUNTIME DESTINATION . COMPONENT release)
endif()
install(FILES LICENSE docs/guide/Velka-guide.txt DESTINATION . COMPONENT release)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Velka)
  set(CPACK_PACKAGE_VENDOR "The Velka authors")
  set(CPACK_PACKAGE_FILE_NAME Velka-${PROJECT_VERSION}-win64)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  # the release component only: no headers or libraries in the zip, and no component suffix
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Velka;release;/")
  include(CPack)
endif()
