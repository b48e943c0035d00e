# GoogleTest for the Windows cross build, compiled from Debian's googletest sources with the
# cross compiler. find_package(GTest) lands here through GTest_DIR, set by the toolchain file,
# and gets the same GTest:: targets that the host's installed package provides.
set(TF_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")

if(NOT TARGET GTest::gtest)
  if(NOT EXISTS ${TF_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    set(GTest_FOUND FALSE)
    set(GTest_NOT_FOUND_MESSAGE "no GoogleTest sources in ${TF_GOOGLETEST_SOURCE_DIR}")
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${TF_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest
                   EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
