# The project's version as Windows writes it, in four parts (major.minor.patch.0): the version
# resources, the manifests' assembly versions and the installer's file table.
set(TF_WINDOWS_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
# The Windows versions both programs' manifests declare as the ones they are made for: Windows 10
# and 11, which share this id. Without one, the system gives a program the behaviour of Windows
# Vista.
set(TF_WINDOWS_SUPPORTED_OS "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")

# tf_add_version_resource(<target> <description>): on Windows, the program's VERSIONINFO
# resource (packaging/windows/VersionInfo.rc.in) with the project's version and `description`,
# which Task Manager shows as the program's name. Nothing elsewhere.
function(tf_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(TF_PROGRAM ${target})
  set(TF_FILE_DESCRIPTION "${description}")
  string(REPLACE "." "," TF_WINDOWS_VERSION_COMMAS "${TF_WINDOWS_VERSION}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
