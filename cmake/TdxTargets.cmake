# tdx_library(<folder> [HEADLESS] [DEPS ...]): the library of one layout folder, from every
# source in it. HEADLESS layers compile with wxUSE_GUI=0, so a GUI header cannot creep in.
# tdx_own_files(<out> <base> <globs...>): the files under <base>, less those of nested
# folders that are layers or test folders of their own (they hold a CMakeLists.txt or
# tests.cmake), so src/mainframe and src/mainframe/program build apart.
function(tdx_own_files out base)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${ARGN})
  file(GLOB_RECURSE _marks CONFIGURE_DEPENDS ${base}/*/CMakeLists.txt ${base}/*/tests.cmake)
  foreach(_mark IN LISTS _marks)
    get_filename_component(_nested ${_mark} DIRECTORY)
    list(FILTER _files EXCLUDE REGEX "^${_nested}/")
  endforeach()
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

function(tdx_library folder)
  cmake_parse_arguments(ARG "HEADLESS" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name "tdx_${folder}")
  set(_base ${PROJECT_SOURCE_DIR}/src/${folder})
  tdx_own_files(_all ${_base} ${_base}/*.cpp ${_base}/*.h)
  set(_srcs ${_all})
  list(FILTER _srcs INCLUDE REGEX "\\.cpp$")
  if(_srcs)
    add_library(${name} STATIC ${_all})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_HEADLESS)
      target_compile_definitions(${name} PRIVATE wxUSE_GUI=0)
    endif()
    tdx_warnings(${name})
    if(ARG_DEPS)
      tdx_precompile(${name} ${ARG_HEADLESS})
    endif()
    if(TDX_UNITY_SOURCES)
      tdx_unity(${name})
    endif()
  else()
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tdx_tests(<folder> [HEADLESS] [DEPS ...]): one test program per layout folder.
function(tdx_tests folder)
  cmake_parse_arguments(ARG "HEADLESS" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name "tests_${folder}")
  set(_base ${PROJECT_SOURCE_DIR}/tests/${folder})
  tdx_own_files(_srcs ${_base} ${_base}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tdx_test_support GTest::gtest GTest::gmock)
  if(ARG_HEADLESS)
    target_compile_definitions(${name} PRIVATE wxUSE_GUI=0)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TDX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  tdx_warnings(${name})
  tdx_test_optimisation(${name})
  tdx_precompile(${name} ${ARG_HEADLESS} TESTS)
  if(TDX_UNITY_TESTS)
    tdx_unity(${name})
  endif()
  # Listed when ctest runs, not at build time, and a few tests a process
  # (cmake/TdxTestGroups.cmake).
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  set(_script ${PROJECT_SOURCE_DIR}/cmake/TdxTestGroups.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(TDX_EXE [==[$<TARGET_FILE:${name}>]==])
set(TDX_OUT [==[${_list}]==])
set(TDX_PROGRAM ${name})
set(TDX_GROUP ${TDX_TEST_GROUP})
set(TDX_TEST_TIMEOUT 300)
if(NOT EXISTS \"\${TDX_OUT}\" OR \"\${TDX_EXE}\" IS_NEWER_THAN \"\${TDX_OUT}\"
   OR [==[${_script}]==] IS_NEWER_THAN \"\${TDX_OUT}\")
  include([==[${_script}]==])
  tdx_write_test_groups()
endif()
include(\"\${TDX_OUT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# tdx_precompile(<target> <headless> [TESTS]): with TDX_PCH, the target's sources use a
# precompiled header of the toolkit and the standard library (and of the test framework for
# test programs), a large part of each file's compile time. Each kind (headless or window
# layer, library or tests) has one, made once and used by every target of the kind: one per
# target would take some 170 MB a target in a sanitizer build. The scripts' builds use them
# (TDX_PCH_TESTS: for the test programs alone); a plain build compiles each file on its own
# includes, and scripts/includes.sh checks that it can.
function(tdx_precompile target headless)
  if(NOT TDX_PCH AND NOT (TDX_PCH_TESTS AND "TESTS" IN_LIST ARGN))
    return()
  endif()
  set(_host tdx_pch)
  if(headless)
    string(APPEND _host _base)
  else()
    string(APPEND _host _gui)
  endif()
  if("TESTS" IN_LIST ARGN)
    string(APPEND _host _tests)
  endif()
  if(NOT TARGET ${_host})
    set(_source ${PROJECT_BINARY_DIR}/${_host}.cpp)
    file(CONFIGURE OUTPUT ${_source} CONTENT "// The precompiled header's own compile.\n")
    add_library(${_host} STATIC ${_source})
    set(_headers <algorithm> <functional> <map> <memory> <mutex> <string> <vector> <wx/string.h>
                 <wx/arrstr.h> <wx/filename.h> <wx/thread.h>)
    if(headless)
      target_link_libraries(${_host} PRIVATE wx::base)
      target_compile_definitions(${_host} PRIVATE wxUSE_GUI=0)
    else()
      target_link_libraries(${_host} PRIVATE wx::gui)
      list(APPEND _headers <wx/wx.h>)
    endif()
    if("TESTS" IN_LIST ARGN)
      # The framework's own defines must be there when the header is made.
      target_link_libraries(${_host} PRIVATE GTest::gtest)
      list(APPEND _headers <gtest/gtest.h>)
    endif()
    tdx_warnings(${_host})
    if("TESTS" IN_LIST ARGN)
      tdx_test_optimisation(${_host})
    endif()
    target_precompile_headers(${_host} PRIVATE ${_headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_host})
endfunction()

# tdx_test_optimisation(<target>): a test program's own code is compiled at -O1 in the
# release build. The code it tests keeps the build's optimisation; the test bodies, heavy
# with the framework's macros, took most of the release build's time at -O3. Over the
# precompiled header GCC 12 takes the moves of a concatenated std::string for copies out
# of bounds, overread or overlapping, so those warnings are off in test code.
# In the address build the undefined-behaviour checks, which took some 40% of a test
# file's compile time there, stay in the program's own files; test code keeps ASan.
function(tdx_test_optimisation target)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O1 -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
  if(TDX_SANITIZE STREQUAL "address")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# tdx_unity(<target>): the target's files are compiled a few at a time as one source (for
# test programs with TDX_UNITY_TESTS, libraries with TDX_UNITY_SOURCES): each of them spent
# most of its compile on parsing and instantiating the same headers again.
function(tdx_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TDX_UNITY_BATCH})
  # Each file is an include of the unity source, so its types in an anonymous namespace read
  # to the compiler as a header's.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

function(tdx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TDX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TDX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TDX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TDX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TDX_SANITIZE must be empty, address or thread")
endif()
