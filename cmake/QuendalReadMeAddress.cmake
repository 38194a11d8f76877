# Points the shipped controller bundles' web address (ControllerMoreInfoURL in each
# <BUNDLES>/*.plugin/Contents/Info.plist) at the README Quendal comes with, as a file: URL:
# no web site serves Quendal. Run as a script:
#   cmake -DBUNDLES=<folder of the bundles> -DREADME=<absolute path of README.md> -P <this file>
# The build runs it on its copies (the source tree's README), `cmake --install` on the
# installed ones (<prefix>/share/doc/quendal/README.md).
cmake_minimum_required(VERSION 3.25)

# A file: URL of an absolute path, every byte outside the unreserved characters and "/"
# percent-encoded (a prefix may hold spaces or non-ASCII letters).
function(quendal_file_url path out)
  set(url "file://")
  string(LENGTH "${path}" length)
  math(EXPR last "${length} - 1")
  foreach(i RANGE ${last})
    string(SUBSTRING "${path}" ${i} 1 character)
    if(character MATCHES "^[A-Za-z0-9/._~-]$")
      string(APPEND url "${character}")
    else()
      string(HEX "${character}" bytes)
      string(TOUPPER "${bytes}" bytes)
      string(REGEX REPLACE "(..)" "%\\1" encoded "${bytes}")
      string(APPEND url "${encoded}")
    endif()
  endforeach()
  set(${out} "${url}" PARENT_SCOPE)
endfunction()

if(NOT BUNDLES OR NOT README)
  message(FATAL_ERROR "usage: cmake -DBUNDLES=<folder> -DREADME=<file> -P QuendalReadMeAddress.cmake")
endif()
quendal_file_url("${README}" address)
file(GLOB info_lists "${BUNDLES}/*.plugin/Contents/Info.plist")
foreach(info_list IN LISTS info_lists)
  file(READ "${info_list}" text)
  string(REGEX REPLACE "(<key>ControllerMoreInfoURL</key>[ \t\r\n]*<string>)[^<]*(</string>)"
                       "\\1${address}\\2" text "${text}")
  file(WRITE "${info_list}" "${text}")
endforeach()
