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
    # Its -O2 comes before the build type's -O3, which stays the optimisation the benchmarks
    # measure.
    add_compile_options(${TF_DPKG_CPPFLAGS} ${TF_DPKG_CXXFLAGS})
    add_link_options(${TF_DPKG_LDFLAGS})
  else()
    add_compile_options(-g -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -fstack-protector-strong
                        -Wformat -Werror=format-security)
    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
  # Installed programs find their libraries where the system keeps them: no RUNPATH (Qt's
  # project set-up would give them $ORIGIN:$ORIGIN/../lib).
  set(CMAKE_SKIP_INSTALL_RPATH ON)
endif()
