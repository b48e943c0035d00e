# tf_install_program(<target> <component>): installs a program of ours into bin on Linux as
# Debian's own packages have theirs. The installed copy is stripped (all symbols, the
# compiler's .comment and .note) and carries a .gnu_debuglink to its debug information, which
# goes into the component <component>_dbgsym as /usr/lib/debug/.build-id/xx/yyyy.debug, where
# gdb and other debuggers look for it by the program's build ID. Both are made from the built
# program after every link, into <build folder>/installed/.
function(tf_install_program target component)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/installed)
  set(stripped ${dir}/${target})
  set(debug ${dir}/${target}.debug)
  add_custom_command(OUTPUT ${stripped} ${debug}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --remove-section=.comment --remove-section=.note
            --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}> ${stripped}
    DEPENDS ${target} VERBATIM)
  add_custom_target(${target}_installed ALL DEPENDS ${stripped} ${debug})
  install(PROGRAMS ${stripped} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  # The build ID is read when installing, from the program the debug information belongs to.
  install(CODE "
    execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env LC_ALL=C \"${CMAKE_READELF}\" -n \"${stripped}\"
                    OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES \"Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)\")
      message(FATAL_ERROR \"${debug} has no build ID\")
    endif()
    file(INSTALL \"${debug}\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/\${CMAKE_MATCH_1}\"
         RENAME \"\${CMAKE_MATCH_2}.debug\")"
    COMPONENT ${component}_dbgsym)
endfunction()
