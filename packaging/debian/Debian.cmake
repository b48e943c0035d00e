# The Debian package: `cpack` in the release build folder makes typed-files_<version>_<arch>.deb.
# Manual pages come from the built programs' --help and --version through help2man, so they say
# what the programs say, with the sections that --help does not hold from an include file of
# each program; they and the changelog are compressed as Debian policy asks (gzip -9n).
set(TF_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
set(TF_DEBIAN_REVISION 1)

# The changelog's newest entry must be this version, or the package would claim another.
file(STRINGS ${TF_DEBIAN_DIR}/changelog TF_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TF_CHANGELOG_TOP MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}-${TF_DEBIAN_REVISION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not start with version "
                      "${PROJECT_VERSION}-${TF_DEBIAN_REVISION}: ${TF_CHANGELOG_TOP}")
endif()

set(TF_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
set(TF_PACKAGE_FILES ${TF_PACKAGE_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${TF_PACKAGE_DIR}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_PACKAGE_DIR}
  COMMAND gzip -9n -c ${TF_DEBIAN_DIR}/changelog > ${TF_PACKAGE_DIR}/changelog.Debian.gz
  DEPENDS ${TF_DEBIAN_DIR}/changelog VERBATIM)

# One page per program, each made by running it.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(TF_MAN_PROGRAMS typed-files-cli)
  set(TF_MAN_NAME_typed-files-cli "transform a typed file of 32-bit integers in place, for scripts")
  if(TARGET typed-files)
    list(APPEND TF_MAN_PROGRAMS typed-files)
    set(TF_MAN_NAME_typed-files "transform a typed file of 32-bit integers in place, in a window")
  endif()
  foreach(program IN LISTS TF_MAN_PROGRAMS)
    set(page ${TF_PACKAGE_DIR}/${program}.1)
    # The sections --help does not hold (ENVIRONMENT, FILES, EXAMPLES, SEE ALSO) come from
    # <program>.h2m.
    set(sections ${TF_DEBIAN_DIR}/${program}.h2m)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_PACKAGE_DIR}
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
              ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1 "--name=${TF_MAN_NAME_${program}}"
              --include=${sections} --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -P ${TF_DEBIAN_DIR}/ManualPage.cmake
      COMMAND gzip -9n -f ${page}
      DEPENDS ${program} ${sections} ${TF_DEBIAN_DIR}/ManualPage.cmake VERBATIM)
    list(APPEND TF_PACKAGE_FILES ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(STATUS "help2man not found: no manual pages in the packages "
                 "(scripts/install-deps package installs it)")
endif()
add_custom_target(tf_package_files ALL DEPENDS ${TF_PACKAGE_FILES})

install(FILES ${TF_DEBIAN_DIR}/copyright ${TF_PACKAGE_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package is not uploaded to Debian, so its first changelog entry has no bug to close.
install(FILES ${TF_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${PROJECT_NAME})
install(FILES ${TF_DEBIAN_DIR}/typed-files-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME typed-files-cli)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TF_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin at run time, where dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window's design font is matched by Liberation Sans; DejaVu Sans also has Cyrillic.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2 | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
