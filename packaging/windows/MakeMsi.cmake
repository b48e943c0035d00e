# Run by cpack's External generator after the files are staged: wixl makes the MSI from
# typed-files.wxs and the staged files, and cpack copies it beside the ZIP. wixl takes only
# relative source paths, so it runs in a folder of its own beside the staged one, with the icon.
find_program(WIXL wixl REQUIRED)
file(GLOB_RECURSE tf_staged_program "${CPACK_TEMPORARY_DIRECTORY}/typed-files.exe")
if(NOT tf_staged_program)
  message(FATAL_ERROR "typed-files.exe was not staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
list(GET tf_staged_program 0 tf_staged_program)
get_filename_component(tf_stage_dir "${tf_staged_program}" DIRECTORY)
set(tf_msi_dir "${CPACK_TOPLEVEL_DIRECTORY}/msi")
file(REMOVE_RECURSE "${tf_msi_dir}")
file(MAKE_DIRECTORY "${tf_msi_dir}")
file(COPY "${CPACK_TF_MSI_SOURCE}" "${CPACK_TF_MSI_ICON}" DESTINATION "${tf_msi_dir}")
file(RELATIVE_PATH tf_stage_relative "${tf_msi_dir}" "${tf_stage_dir}")
get_filename_component(tf_wxs "${CPACK_TF_MSI_SOURCE}" NAME)
set(tf_msi "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
execute_process(
  COMMAND "${WIXL}" --arch x64 --define "Version=${CPACK_PACKAGE_VERSION}"
          --define "StageDir=${tf_stage_relative}" --output "${tf_msi}" "${tf_wxs}"
  WORKING_DIRECTORY "${tf_msi_dir}"
  RESULT_VARIABLE tf_wixl_status)
if(NOT tf_wixl_status EQUAL 0)
  message(FATAL_ERROR "wixl failed (${tf_wixl_status})")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${tf_msi}")
