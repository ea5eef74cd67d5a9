# Run by CPack on its staging tree after the install and before the Debian package is made
# (CPACK_PRE_BUILD_SCRIPTS); other generators keep the tree as installed.
#  - The fonts the program ships are the same files Debian's font packages hold: the package
#    links to those (and depends on them) instead of carrying copies. A font that differs from
#    Debian's file of the same name stays a copy, so the wheel looks the same either way.
#  - The binaries lose the sections Debian's own packages strip as well (.comment, .note).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

# Font file in the program's fonts folder -> the same file of Debian's packages, relative to
# share/zodiarch/fonts/ (the links stay inside /usr/share).
set(fonts
  "NotoSans-Regular.ttf=noto" "NotoSans-Bold.ttf=noto" "NotoSansSymbols2-Regular.ttf=noto"
  "Symbola_hint.ttf=ancient-scripts")
foreach(pair ${fonts})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 folder)
  set(own ${root}/share/zodiarch/fonts/${name})
  set(system /usr/share/fonts/truetype/${folder}/${name})
  if(NOT EXISTS ${own} OR IS_SYMLINK ${own})
    continue()
  endif()
  if(NOT EXISTS ${system})
    message(STATUS "Package keeps its copy of ${name}: ${system} is missing here")
    continue()
  endif()
  file(SHA256 ${own} a)
  file(SHA256 ${system} b)
  if(NOT a STREQUAL b)
    message(STATUS "Package keeps its copy of ${name}: it differs from ${system}")
    continue()
  endif()
  file(REMOVE ${own})
  file(CREATE_LINK ../../fonts/truetype/${folder}/${name} ${own} SYMBOLIC)
endforeach()

if(CPACK_ZD_STRIP)
  foreach(exe bin/zodiarch bin/zodiarch-cli libexec/zodiarch/zodiarch-cli-draw)
    if(EXISTS ${root}/${exe})
      execute_process(COMMAND ${CPACK_ZD_STRIP} --remove-section=.comment --remove-section=.note
                              ${root}/${exe} RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${CPACK_ZD_STRIP} failed on ${exe}")
      endif()
    endif()
  endforeach()
endif()
