# The flags of the `release` preset's build for Linux, the ones debhelper gives the Debian
# packages (debian/rules), so the benchmarks and the release tests run what the packages ship:
# -O2 and the hardening flags of dpkg-buildflags (stack protector, format checks, fortified
# buffer functions, all relocations resolved at start and then read-only) with debug
# information. Without dpkg-buildflags (no dpkg-dev) the same flags are set by hand. Only for
# CMAKE_BUILD_TYPE Release: the Debian build itself configures with the build type None and
# takes these flags from debhelper, and any other build takes the builder's CXXFLAGS and
# LDFLAGS. Included by the top-level CMakeLists.txt.
set(TF_DEBIAN_RELEASE OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT WIN32)
  set(TF_DEBIAN_RELEASE ON)
endif()

if(TF_DEBIAN_RELEASE)
  # The optimisation is -O2, the one Debian builds its packages with (docs/performance.md
  # measures it against -O3): the build type's -O3 is dropped, so one -O stands on the line.
  string(REPLACE "-O3" "" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    # hardening=+all adds bindnow (-z now) to the defaults. Run in the source folder, so the
    # -ffile-prefix-map it adds turns that folder into "." in the debug information.
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${kind}
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE flags
                      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(TF_DPKG_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    message(STATUS "Release flags from dpkg-buildflags: ${TF_DPKG_CPPFLAGS} ${TF_DPKG_CXXFLAGS} "
                   "${TF_DPKG_LDFLAGS}")
    add_compile_options(${TF_DPKG_CPPFLAGS} ${TF_DPKG_CXXFLAGS})
    add_link_options(${TF_DPKG_LDFLAGS})
  else()
    add_compile_options(-O2 -g -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -fstack-protector-strong
                        -Wformat -Werror=format-security)
    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
endif()
