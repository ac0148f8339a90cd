# Checks that every .cpp and .h of the tree is laid out as .clang-format says.
# Run as: cmake -DROOT=<repository> -DCLANG_FORMAT=<clang-format> -P FormatCheck.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
  message(FATAL_ERROR "clang-format no está instalado (./run test lo instala).")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
  ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "No source file found under ${ROOT}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${files}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${errors}\nFiles that differ from .clang-format (clang-format -i FILE lays them out).")
endif()
message(STATUS "${count} files follow .clang-format")
