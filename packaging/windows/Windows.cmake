# The Windows packages: `cpack` in a build of the windows preset makes a ZIP and an MSI of the
# install component "program": typed-files.exe, typed-files-cli.exe, README.txt and LICENSE.txt,
# both texts with CR LF line ends. Installing does not build every target first, as the tests
# need not be built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
configure_file(${PROJECT_SOURCE_DIR}/app/windows/README.txt
               ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt
        DESTINATION . COMPONENT program)

set(CPACK_GENERATOR ZIP External)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/")
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/MakeMsi.cmake)
set(CPACK_TF_MSI_SOURCE ${PROJECT_SOURCE_DIR}/packaging/windows/typed-files.wxs)
set(CPACK_TF_MSI_ICON ${PROJECT_SOURCE_DIR}/app/MAINICON.ico)
set(CPACK_TF_WINDOWS_VERSION ${TF_WINDOWS_VERSION})
# The list of programs' About and Help links: the home page and the bug address that the build
# names (none by default: no placeholder ships); a mail address becomes a mailto: link.
set(CPACK_TF_MSI_ABOUT_URL "${TF_HOMEPAGE_URL}")
if(TF_BUG_ADDRESS MATCHES "@" AND NOT TF_BUG_ADDRESS MATCHES "://")
  set(CPACK_TF_MSI_HELP_URL "mailto:${TF_BUG_ADDRESS}")
else()
  set(CPACK_TF_MSI_HELP_URL "${TF_BUG_ADDRESS}")
endif()
