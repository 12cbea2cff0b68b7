# cmake -DFOLDER=<src folder> -DALLOWS=<folder or folder/header,...> -DSOURCE_DIR=<project> -P CheckLayering.cmake
# Fails when a file of src/FOLDER includes a header of a folder that sits
# above it in the layering (app -> ui -> export -> render -> chara ->
# resource/anim -> sheets/archive -> platform), or anything of tools/ or
# tests/. An ALLOWS entry with a slash allows that one header of its folder.
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" ALLOWS "${ALLOWS}")
set(roots app ui export render chara resource anim sheets archive platform tools tests)
file(GLOB_RECURSE files ${SOURCE_DIR}/src/${FOLDER}/*.cpp ${SOURCE_DIR}/src/${FOLDER}/*.h)
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^#include \"[a-z]+/")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^#include \"(([a-z]+)/[^\"]*)\"" _ "${line}")
    set(header ${CMAKE_MATCH_1})
    set(root ${CMAKE_MATCH_2})
    if(root IN_LIST roots AND NOT root STREQUAL FOLDER AND NOT root IN_LIST ALLOWS AND NOT header IN_LIST ALLOWS)
      string(APPEND bad "  ${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "src/${FOLDER} may include only ${ALLOWS}; these reach past its layer:\n${bad}")
endif()
