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

# What wixl cannot write is written into its tables afterwards with msitools' msiinfo and
# msibuild:
#  - Upgrade: the range of versions the installer replaces includes its own
#    (msidbUpgradeAttributesVersionMaxInclusive, 0x200), so an installer of the same version
#    replaces an installed one instead of installing beside it as a second entry.
#  - File: the programs' versions, as their version resources have them, so Windows Installer
#    replaces them by version and shows it; a file with a version carries no hash (MsiFileHash).
#  - Environment, with its two standard actions: the install folder at the start of the system
#    PATH while the component CommandLinePath is installed ("=-*": set, removed with the
#    component, system-wide; ";[~]" keeps what PATH held after it). At the start, not the end:
#    Wine's removal takes the folder and the separator after it, so an entry at the end left
#    its ";" behind, one more at every install and uninstall.
#  - CustomAction and InstallExecuteSequence: ARPINSTALLLOCATION, the install folder that the
#    list of programs shows, set from INSTALLDIR once costing has resolved it (type 51, right
#    after CostFinalize), which wixl cannot schedule.
#  - Property: the list of programs' About link (ARPURLINFOABOUT, the home page) and Help link
#    (ARPHELPLINK, the bug address, as a mailto: link when it is a mail address), each only
#    when the build names one.
find_program(MSIINFO msiinfo REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)

function(tf_msi_export table out)
  execute_process(COMMAND "${MSIINFO}" export "${tf_msi}" ${table} OUTPUT_VARIABLE text
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "msiinfo export ${table} failed (${status})")
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tf_msi_import table text)
  file(WRITE "${tf_msi_dir}/${table}.idt" "${text}")
  execute_process(COMMAND "${MSIBUILD}" "${tf_msi}" -i "${tf_msi_dir}/${table}.idt"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "msibuild -i ${table}.idt failed (${status})")
  endif()
endfunction()

# tf_msi_replace(<text variable> <regex> <replacement>): fails when nothing matches.
function(tf_msi_replace variable regex replacement)
  string(REGEX REPLACE "${regex}" "${replacement}" changed "${${variable}}")
  if(changed STREQUAL "${${variable}}")
    message(FATAL_ERROR "MakeMsi.cmake: no match for '${regex}' in\n${${variable}}")
  endif()
  set(${variable} "${changed}" PARENT_SCOPE)
endfunction()

tf_msi_export(Upgrade upgrade)
tf_msi_replace(upgrade "\t1\t\tWIX_UPGRADE_DETECTED" "\t513\t\tWIX_UPGRADE_DETECTED")
tf_msi_import(Upgrade "${upgrade}")

tf_msi_export(File files)
tf_msi_export(MsiFileHash hashes)
foreach(file TypedFilesExe TypedFilesCliExe)
  tf_msi_replace(files "\n(${file}\t[^\t]*\t[^\t]*\t[^\t]*)\t\t\t"
                 "\n\\1\t${CPACK_TF_WINDOWS_VERSION}\t1033\t")
  string(REGEX REPLACE "\n${file}\t[^\n]*" "" hashes "${hashes}")
endforeach()
tf_msi_import(File "${files}")
tf_msi_import(MsiFileHash "${hashes}")

string(CONCAT environment
  "Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n"
  "CommandLineOnPath\t=-*PATH\t[INSTALLDIR];[~]\tCommandLinePath\n")
tf_msi_import(Environment "${environment}")
string(CONCAT actions
  "Action\tType\tSource\tTarget\tExtendedType\ns72\ti2\tS72\tS255\tI4\nCustomAction\tAction\n"
  "SetInstallLocation\t51\tARPINSTALLLOCATION\t[INSTALLDIR]\t\n")
tf_msi_import(CustomAction "${actions}")
tf_msi_export(InstallExecuteSequence sequence)
tf_msi_import(InstallExecuteSequence "${sequence}RemoveEnvironmentStrings\t\t3300\n\
WriteEnvironmentStrings\t\t5200\nSetInstallLocation\t\t1001\n")
set(tf_links "")
if(CPACK_TF_MSI_ABOUT_URL)
  string(APPEND tf_links "ARPURLINFOABOUT\t${CPACK_TF_MSI_ABOUT_URL}\n")
endif()
if(CPACK_TF_MSI_HELP_URL)
  string(APPEND tf_links "ARPHELPLINK\t${CPACK_TF_MSI_HELP_URL}\n")
endif()
if(tf_links)
  tf_msi_export(Property properties)
  tf_msi_import(Property "${properties}${tf_links}")
endif()

set(CPACK_EXTERNAL_BUILT_PACKAGES "${tf_msi}")
