# SPDX-License-Identifier: GPL-3.0-or-later
# Install step: in a stripped install, removes the .comment and .note sections from the
# installed binaries (ZEMBO_STRIP_BINARIES, relative to the prefix) with ZEMBO_STRIP.
if(NOT CMAKE_INSTALL_DO_STRIP OR NOT ZEMBO_STRIP)
  return()
endif()
foreach(binary ${ZEMBO_STRIP_BINARIES})
  set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}")
  if(EXISTS "${path}")
    execute_process(COMMAND "${ZEMBO_STRIP}" --remove-section=.comment --remove-section=.note "${path}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Could not strip the notes of ${path}")
    endif()
  endif()
endforeach()
