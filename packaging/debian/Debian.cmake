# The Debian packages: `cpack` in the release build folder makes, from one build, one package per
# install component: typed-files-cli_<version>_<arch>.deb (component "cli": the companion, its
# manual page and bash completion; no GUI library) and typed-files_<version>_<arch>.deb
# (component "window": the window program, its desktop entry, metainfo, icons and manual page),
# and beside each its -dbgsym package with the program's debug information.
# Manual pages come from the built programs' --help and --version through help2man, so they say
# what the programs say, with the sections that --help does not hold from an include file of
# each program; they and the changelog are compressed as Debian policy asks (gzip -9n).
set(TF_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
set(TF_DEBIAN_REVISION 2)

# The changelog's newest entry must be this version, or the packages would claim another.
file(STRINGS ${TF_DEBIAN_DIR}/changelog TF_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TF_CHANGELOG_TOP MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}-${TF_DEBIAN_REVISION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not start with version "
                      "${PROJECT_VERSION}-${TF_DEBIAN_REVISION}: ${TF_CHANGELOG_TOP}")
endif()

# Every date in the packages is the changelog's newest: the file times in the archives and the
# date on the manual pages, so two builds of one version give the same bytes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TF_DEBIAN_DIR}/changelog)
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${TF_DEBIAN_DIR}/changelog -S Timestamp
                  OUTPUT_VARIABLE TF_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(TF_SOURCE_DATE_ENV SOURCE_DATE_EPOCH=${TF_SOURCE_DATE_EPOCH})
  # cpack reads it from its environment; its project file sets it there.
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake
       "# Written by packaging/debian/Debian.cmake: the changelog's date.\n"
       "set(ENV{SOURCE_DATE_EPOCH} ${TF_SOURCE_DATE_EPOCH})\n")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake)
else()
  set(TF_SOURCE_DATE_ENV)
  message(STATUS "dpkg-parsechangelog not found: the packages take the dates of their build "
                 "(scripts/install-deps package installs dpkg-dev)")
endif()

# The packages and the install component each is made of.
set(TF_DEBIAN_PACKAGES typed-files-cli)
set(TF_DEBIAN_COMPONENT_typed-files-cli cli)
if(TARGET typed-files)
  list(APPEND TF_DEBIAN_PACKAGES typed-files)
  set(TF_DEBIAN_COMPONENT_typed-files window)
endif()

set(TF_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
set(TF_PACKAGE_FILES ${TF_PACKAGE_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${TF_PACKAGE_DIR}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_PACKAGE_DIR}
  COMMAND gzip -9n -c ${TF_DEBIAN_DIR}/changelog > ${TF_PACKAGE_DIR}/changelog.Debian.gz
  DEPENDS ${TF_DEBIAN_DIR}/changelog VERBATIM)

# One page per program, each made by running it, in the program's package.
find_program(HELP2MAN help2man)
set(TF_MAN_NAME_typed-files-cli "transform a typed file of 32-bit integers in place, for scripts")
set(TF_MAN_NAME_typed-files "transform a typed file of 32-bit integers in place, in a window")
if(HELP2MAN)
  foreach(program IN LISTS TF_DEBIAN_PACKAGES)
    set(page ${TF_PACKAGE_DIR}/${program}.1)
    # The sections --help does not hold (ENVIRONMENT, FILES, EXAMPLES, SEE ALSO) come from
    # <program>.h2m.
    set(sections ${TF_DEBIAN_DIR}/${program}.h2m)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_PACKAGE_DIR}
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
              ${TF_SOURCE_DATE_ENV} ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1 "--name=${TF_MAN_NAME_${program}}"
              --include=${sections} --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -P ${TF_DEBIAN_DIR}/ManualPage.cmake
      COMMAND gzip -9n -f ${page}
      DEPENDS ${program} ${sections} ${TF_DEBIAN_DIR}/ManualPage.cmake VERBATIM)
    list(APPEND TF_PACKAGE_FILES ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT ${TF_DEBIAN_COMPONENT_${program}})
  endforeach()
else()
  message(STATUS "help2man not found: no manual pages in the packages "
                 "(scripts/install-deps package installs it)")
endif()
add_custom_target(tf_package_files ALL DEPENDS ${TF_PACKAGE_FILES})

# Every package carries the copyright and the changelog under its own name.
foreach(package IN LISTS TF_DEBIAN_PACKAGES)
  install(FILES ${TF_DEBIAN_DIR}/copyright ${TF_PACKAGE_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${TF_DEBIAN_COMPONENT_${package}})
endforeach()
# Shell completion, where each shell looks for it under the prefix: bash-completion's folder,
# zsh's site-functions (Debian's zsh looks in vendor-completions instead, which a package sets
# with TF_ZSH_COMPLETION_DIR), fish's vendor_completions.d.
set(TF_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions CACHE STRING
    "Where the zsh completion of typed-files-cli is installed, relative to the prefix")
install(FILES ${TF_DEBIAN_DIR}/typed-files-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME typed-files-cli
        COMPONENT cli)
install(FILES ${TF_DEBIAN_DIR}/_typed-files-cli DESTINATION ${TF_ZSH_COMPLETION_DIR} COMPONENT cli)
install(FILES ${TF_DEBIAN_DIR}/typed-files-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT cli)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL)
# Beside each package, <package>-dbgsym with its program's debug information, as Debian's own
# build makes them: section debug, the doc folder a link to the package's own, which it
# depends on in exactly its version.
set(TF_DEBIAN_FULL_VERSION ${PROJECT_VERSION}-${TF_DEBIAN_REVISION})
foreach(package IN LISTS TF_DEBIAN_PACKAGES)
  set(component ${TF_DEBIAN_COMPONENT_${package}})
  string(TOUPPER ${component}_dbgsym debug)
  list(APPEND CPACK_COMPONENTS_ALL ${component} ${component}_dbgsym)
  set(CPACK_DEBIAN_${debug}_PACKAGE_NAME ${package}-dbgsym)
  set(CPACK_DEBIAN_${debug}_PACKAGE_SECTION debug)
  set(CPACK_DEBIAN_${debug}_PACKAGE_DEPENDS "${package} (= ${TF_DEBIAN_FULL_VERSION})")
  set(CPACK_DEBIAN_${debug}_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_${debug}_DESCRIPTION "debug symbols for ${package}")
  file(MAKE_DIRECTORY ${TF_PACKAGE_DIR})
  file(CREATE_LINK ${package} ${TF_PACKAGE_DIR}/${package}-dbgsym SYMBOLIC)
  install(FILES ${TF_PACKAGE_DIR}/${package}-dbgsym DESTINATION ${CMAKE_INSTALL_DATADIR}/doc
          COMPONENT ${component}_dbgsym)
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TF_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The programs are installed stripped already, their debug information apart
# (cmake/InstallProgram.cmake); CPack's own stripping would take it from the -dbgsym packages.
set(CPACK_STRIP_FILES OFF)
# The Homepage field is the project's HOMEPAGE_URL.
# Each package's summary is the first line of its own description: CPack puts the shared
# summary before it unless that is CPack's own default, which it is here.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME typed-files-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "transform a typed file of 32-bit integers in place, for scripts
typed-files-cli writes integers, one per line, as 4-byte little-endian
records into a data file (File.dat by default), replaces every record
strictly between the first largest and the first smallest with the
wrapped 32-bit sum of those records, and lists the file on standard
output. It runs the transform of the window program typed-files from the
command line, for scripts and large inputs, and lists a data file that
the window program left.")
# Up to 0.1.0-1 the package typed-files held this program too.
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "typed-files (<< 0.1.0-2)")
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "typed-files (<< 0.1.0-2)")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME typed-files)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION education)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "transform a typed file of 32-bit integers in place, in a window
A small window program: integers typed one per line are written as
4-byte little-endian records into File.dat in the current directory,
every record strictly between the first largest and the first smallest
is replaced by the wrapped 32-bit sum of those records, and the file is
listed back. The command-line companion is in the package
typed-files-cli.")
# Qt loads its platform plugin at run time, where dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window's design font is matched by Liberation Sans; DejaVu Sans also has Cyrillic. Qt's
# translations give Qt's own texts in the user's language.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS
    "typed-files-cli, fonts-liberation2 | fonts-dejavu-core, qt6-translations-l10n")
