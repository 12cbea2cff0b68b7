# Helpers shared by the subsystem CMakeLists files.

# qorin_add_subdirs(BASE first second ...): adds BASE/<name> for each listed name
# that has a CMakeLists.txt, then every other folder of BASE that has one, in
# name order.
function(qorin_add_subdirs base)
  set(done "")
  foreach(name IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${base}/${name}/CMakeLists.txt)
      add_subdirectory(${base}/${name})
      list(APPEND done ${name})
    endif()
  endforeach()
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${base}
       ${CMAKE_CURRENT_SOURCE_DIR}/${base}/*)
  list(SORT entries)
  foreach(name IN LISTS entries)
    if(NOT name IN_LIST done AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${base}/${name}/CMakeLists.txt)
      add_subdirectory(${base}/${name})
    endif()
  endforeach()
endfunction()

# qorin_library(NAME DIRS dir... [EXCLUDE file...] DEPS target...): a static
# library of every .cpp under the given folders (relative to the current one).
function(qorin_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# qorin_test(NAME DIRS dir... DEPS target...): one GoogleTest program of every
# .cpp under the given folders, registered test by test with CTest.
function(qorin_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qorin_testsupport ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# qorin_bench(NAME SOURCES file... DEPS target...): a Google Benchmark program.
function(qorin_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# qorin_layer(TARGET FOLDER ALLOWS folder...): TARGET builds only while every
# file of src/FOLDER includes headers of FOLDER and the ALLOWS folders alone,
# so a dependency that runs back up the layering fails the build.
function(qorin_layer target folder)
  cmake_parse_arguments(ARG "" "" "ALLOWS" ${ARGN})
  string(REPLACE ";" "," allows "${ARG_ALLOWS}")
  add_custom_target(${target}_layering
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWS=${allows}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
    COMMENT "Checking the includes of src/${folder}" VERBATIM)
  add_dependencies(${target} ${target}_layering)
endfunction()
