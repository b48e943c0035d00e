# Project-wide warning set, applied to our own targets through tf_set_warnings().
function(tf_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion
                                             -Wshadow -Wnon-virtual-dtor -Wold-style-cast)
    if(TF_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
      # GCC 12 at -O3 reports -Wrestrict for ordinary std::string concatenation (a known false
      # positive of that release); it stays a warning so the optimised build is not blocked.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-error=restrict)
      endif()
    endif()
  endif()
endfunction()
