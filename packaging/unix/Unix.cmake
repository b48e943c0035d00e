# The plain install on Linux and other Unix systems, what `cmake --install` puts under the prefix
# beside the programs (app/ and cli/ install those, unstripped) and what a distribution's own
# packaging starts from (debian/ for Debian): the manual pages and the shell completion, nothing
# of any one distribution. Each file goes into the install component of its program: "cli" for
# typed-files-cli, "window" for typed-files.
# Manual pages come from the built programs' --help and --version through help2man, so they say
# what the programs say, with the sections that --help does not hold from an include file of
# each program. They are installed uncompressed; a distribution compresses them as it does its
# own. help2man takes the date on the page from SOURCE_DATE_EPOCH when the build sets it
# (dpkg-buildpackage sets it to the changelog's date), else from the day of the build.
set(TF_UNIX_DIR ${PROJECT_SOURCE_DIR}/packaging/unix)
set(TF_MAN_DIR ${CMAKE_BINARY_DIR}/man)

set(TF_UNIX_PROGRAMS typed-files-cli)
set(TF_UNIX_COMPONENT_typed-files-cli cli)
if(TARGET typed-files)
  list(APPEND TF_UNIX_PROGRAMS typed-files)
  set(TF_UNIX_COMPONENT_typed-files window)
endif()

find_program(HELP2MAN help2man)
set(TF_MAN_NAME_typed-files-cli "transform a typed file of 32-bit integers in place, for scripts")
set(TF_MAN_NAME_typed-files "transform a typed file of 32-bit integers in place, in a window")
if(HELP2MAN)
  set(pages)
  foreach(program IN LISTS TF_UNIX_PROGRAMS)
    set(page ${TF_MAN_DIR}/${program}.1)
    # The sections --help does not hold (ENVIRONMENT, FILES, EXAMPLES, SEE ALSO) come from
    # <program>.h2m.
    set(sections ${TF_UNIX_DIR}/${program}.h2m)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_MAN_DIR}
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
              ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1 "--name=${TF_MAN_NAME_${program}}"
              --include=${sections} --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -P ${TF_UNIX_DIR}/ManualPage.cmake
      DEPENDS ${program} ${sections} ${TF_UNIX_DIR}/ManualPage.cmake VERBATIM)
    list(APPEND pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT ${TF_UNIX_COMPONENT_${program}})
  endforeach()
  add_custom_target(tf_manual_pages ALL DEPENDS ${pages})
else()
  message(STATUS "help2man not found: no manual pages (in the test and package groups of scripts/install-deps)")
endif()

# Shell completion, where each shell looks for it under the prefix: bash-completion's folder,
# zsh's site-functions (Debian's zsh looks in vendor-completions instead, which debian/rules
# sets with TF_ZSH_COMPLETION_DIR), fish's vendor_completions.d.
install(FILES ${TF_UNIX_DIR}/typed-files-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME typed-files-cli
        COMPONENT cli)
set(TF_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions CACHE STRING
    "Where the zsh completion of typed-files-cli is installed, relative to the prefix")
install(FILES ${TF_UNIX_DIR}/_typed-files-cli DESTINATION ${TF_ZSH_COMPLETION_DIR} COMPONENT cli)
install(FILES ${TF_UNIX_DIR}/typed-files-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT cli)
