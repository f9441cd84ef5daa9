# quillane_expose_folder(<target>)
#
# Makes the folder of the calling CMakeLists.txt includable as "<folder>/X.h",
# for <target> and whatever links it, and nothing beyond it: <target>'s PUBLIC
# include directory is a folder of the build tree that holds a single entry
# named after the source folder. A file can then reach only the folders of the
# libraries its target links, and a wrong include fails to compile. Files of
# the folder itself include each other as "X.h", found beside them.
#
# The entry is a symbolic link to the source folder. On Windows hosts, and
# wherever no link can be made (a file system without them), it is a real
# folder instead, with one forwarding header per header of the source folder,
# renewed at each configuration. Windows gets it always: links need developer
# mode there, and MSVC's #pragma once tells files apart by their path.
# QUILLANE_FORWARDING_HEADERS=ON asks for the forwarders on any host.
option(QUILLANE_FORWARDING_HEADERS "Expose each library's folder through forwarding headers, not a link" OFF)
mark_as_advanced(QUILLANE_FORWARDING_HEADERS)

function(quillane_expose_folder target)
  set(folder "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(name "${folder}" NAME)
  set(root "${CMAKE_CURRENT_BINARY_DIR}/include")
  set(entry "${root}/${name}")
  file(MAKE_DIRECTORY "${root}")

  set(linked FALSE)
  if(NOT CMAKE_HOST_WIN32 AND NOT QUILLANE_FORWARDING_HEADERS)
    if(IS_SYMLINK "${entry}")
      file(READ_SYMLINK "${entry}" target_of_link)
      if(target_of_link STREQUAL folder)
        set(linked TRUE)
      else()
        file(REMOVE "${entry}")
      endif()
    elseif(EXISTS "${entry}")
      # The forwarders of an earlier configuration; never a link here, which
      # REMOVE_RECURSE could follow into the sources.
      file(REMOVE_RECURSE "${entry}")
    endif()
    if(NOT linked)
      file(CREATE_LINK "${folder}" "${entry}" SYMBOLIC RESULT failure)
      if(NOT failure)
        set(linked TRUE)
      endif()
    endif()
  endif()

  if(NOT linked)
    if(IS_SYMLINK "${entry}")
      file(REMOVE "${entry}")  # the link only, not what it points to
    endif()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${folder}" "${folder}/*.h")
    file(GLOB stale RELATIVE "${entry}" "${entry}/*.h")
    foreach(header IN LISTS stale)
      if(NOT header IN_LIST headers)
        file(REMOVE "${entry}/${header}")
      endif()
    endforeach()
    # Written only when the content changes, so that a new configuration
    # does not rebuild every file that includes one.
    foreach(header IN LISTS headers)
      file(CONFIGURE OUTPUT "${entry}/${header}"
        CONTENT "#pragma once\n#include \"${folder}/${header}\"\n" @ONLY)
    endforeach()
  endif()

  target_include_directories(${target} PUBLIC "${root}")
endfunction()
