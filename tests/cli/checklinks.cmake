# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)

# Fails when PROGRAM loads a library it must do without: the console tool runs on servers
# where no widget or printing library is installed.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${status})")
endif()
# Sanity: the list is the real one, with the Qt libraries the tool does need.
foreach(needed libQt6Core libQt6Gui)
  if(NOT libraries MATCHES "${needed}")
    message(FATAL_ERROR "${PROGRAM} does not load ${needed}:\n${libraries}")
  endif()
endforeach()
foreach(forbidden libQt6Widgets libQt6PrintSupport)
  if(libraries MATCHES "${forbidden}")
    message(FATAL_ERROR "${PROGRAM} loads ${forbidden}:\n${libraries}")
  endif()
endforeach()
