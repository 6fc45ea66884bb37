# Writes the header of the program's page scripts (src/platform/gtk/scripts/*.js): each file
# becomes `platform::gtk::scripts::<name>`, its text as it is (a function expression), but for
# the comment lines at its head, which are for its readers, and a trailing semicolon or white
# space. Run by the build as
#   cmake -DOUTPUT=<header> -DSCRIPTS=<file;file…> -P PageScripts.cmake
set(text "// Generated from src/platform/gtk/scripts/*.js by cmake/PageScripts.cmake.\n#pragma once\n\n#include <string_view>\n\nnamespace platform::gtk::scripts {\n")
foreach(file IN LISTS SCRIPTS)
  if(file STREQUAL "")
    continue()
  endif()
  get_filename_component(name "${file}" NAME_WE)
  if(NOT name MATCHES "^[a-z][a-z0-9_]*$")
    message(FATAL_ERROR "${file}: a page script's name is lower case letters, digits and underscores")
  endif()
  file(READ "${file}" source)
  string(REGEX REPLACE "^([ \t]*//[^\n]*\n)+" "" source "${source}")
  string(REGEX REPLACE "[ \t\r\n;]+$" "" source "${source}")
  string(FIND "${source}" ")JS\"" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${file} holds )JS\", which ends the raw string it is embedded in")
  endif()
  string(APPEND text "\ninline constexpr std::string_view ${name} = R\"JS(${source})JS\";\n")
endforeach()
string(APPEND text "\n}  // namespace platform::gtk::scripts\n")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
