# Packages made by `cpack` in a build folder. Linux: two Debian packages (DEB), one per program,
# the desktop files, manual pages written by help2man from the programs' own --help, bash
# completion, the machine-readable copyright and the changelog. Windows: a ZIP and an MSI.
set(TF_PACKAGE_CONTACT "the typed-files authors <${TF_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the typed-files authors")
set(CPACK_PACKAGE_CONTACT ${TF_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "transform a typed file of 32-bit integers in place")
set(CPACK_PACKAGE_DESCRIPTION
    "A small window program: integers typed one per line are written as
4-byte little-endian records into File.dat in the current directory,
every record strictly between the first largest and the first smallest
is replaced by the wrapped 32-bit sum of those records, and the file is
listed back. typed-files-cli runs the same transform from the command
line, for scripts and large inputs.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(TF_PLATFORM_BACKEND STREQUAL "win32")
  include(${PROJECT_SOURCE_DIR}/packaging/windows/Windows.cmake)
else()
  include(${PROJECT_SOURCE_DIR}/packaging/debian/Debian.cmake)
endif()
include(CPack)
