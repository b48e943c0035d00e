# cmake -DPAGE=<page> -P ManualPage.cmake: turns the subsection "Exit status:" that help2man
# makes of the programs' --help into the page's own section EXIT STATUS, where man-pages(7)
# puts it (help2man knows no such section by itself).
file(READ ${PAGE} text)
string(FIND "${text}" ".SS \"Exit status:\"\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE}: no \"Exit status:\" in the program's --help")
endif()
string(REPLACE ".SS \"Exit status:\"\n" ".SH \"EXIT STATUS\"\n" text "${text}")
file(WRITE ${PAGE} "${text}")
