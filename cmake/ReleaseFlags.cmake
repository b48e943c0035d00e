# The flags of the optimised build for Linux, as Debian builds its own packages: the hardening
# flags of dpkg-buildflags (stack protector, format checks, fortified buffer functions, all
# relocations resolved at start and then read-only) with debug information, which the Debian
# packages ship apart in their -dbgsym packages (cmake/InstallProgram.cmake). Without dpkg-buildflags (no dpkg-dev) the same
# flags are set by hand. Included by the top-level CMakeLists.txt.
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
  # Installed programs find their libraries where the system keeps them: no RUNPATH (Qt's
  # project set-up would give them $ORIGIN:$ORIGIN/../lib).
  set(CMAKE_SKIP_INSTALL_RPATH ON)
endif()
