# The Windows packages made by `cpack` in a build folder of the windows preset: a ZIP and an MSI
# (packaging/windows/Windows.cmake). Linux has no CPack package: the plain install is in
# packaging/unix, the Debian packages are built from debian/.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the typed-files authors")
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

include(${PROJECT_SOURCE_DIR}/packaging/windows/Windows.cmake)
include(CPack)
