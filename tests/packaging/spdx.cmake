# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)

# Fails when a source file of the program, its tests, benchmarks, fuzzers or tools lacks the
# line that names its licence near its top.
set(patterns
  src/*.cpp src/*.h src/*CMakeLists.txt
  tests/*.cpp tests/*.h tests/*.cmake tests/*.py tests/*.cjs tests/*.sh tests/*CMakeLists.txt
  bench/*.cpp bench/*.h bench/*CMakeLists.txt
  fuzz/*.cpp fuzz/*.h fuzz/*CMakeLists.txt
  tools/*.sh tools/*.py packaging/*CMakeLists.txt)
set(files "")
foreach(pattern ${patterns})
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${pattern})
  list(APPEND files ${found})
endforeach()
list(APPEND files CMakeLists.txt .ci/run)
list(FILTER files EXCLUDE REGEX "^tests/fixtures/")
list(REMOVE_DUPLICATES files)
set(faults "")
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: GPL-3.0-or-later")
    string(APPEND faults "  ${file}\n")
  endif()
endforeach()
list(LENGTH files count)
if(count LESS 100)
  message(FATAL_ERROR "only ${count} source files found under ${SOURCE_DIR}")
endif()
if(faults)
  message(FATAL_ERROR "files without an SPDX line naming GPL-3.0-or-later:\n${faults}")
endif()
