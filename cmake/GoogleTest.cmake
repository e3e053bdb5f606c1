# GoogleTest: Debian's prebuilt library natively, its sources (package googletest) when cross-building
# or when the build's own flags change the ABI (the prebuilt one has 80-bit long double).
option(VELKA_GTEST_FROM_SOURCE "Build GoogleTest from its sources with this build's flags" OFF)
if(CMAKE_CROSSCOMPILING OR VELKA_GTEST_FROM_SOURCE)
  set(VELKA_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELKA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # defines GTest::gtest_main
else()
  find_package(GTest REQUIRED)
endif()
