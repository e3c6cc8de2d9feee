# Run by ctest before the tests (the include file tdx_tests writes beside each test program):
# lists the program's tests and writes one ctest test for each few consecutive tests of a
# suite, run in one process. A window test process spent more on its own start (the GUI
# library, the sanitizer's set-up, its X server and window manager) than most tests take, and
# one test a process spent half the suite's time so under the sanitizers.
#
# Each group is named SUITE#K. The tests of a suite over values (SUITE/TEST/VALUE) keep a
# process each, under their own names: each is long and they should run side by side.
# In: TDX_EXE, TDX_OUT (the file written), TDX_PROGRAM, TDX_GROUP (tests a process at most),
# TDX_TEST_TIMEOUT (a test's seconds).

function(tdx_write_test_groups)
  # A program not built, or one that cannot list its tests, is one test that fails saying so;
  # the other programs' tests are listed and run as ever.
  if(NOT EXISTS "${TDX_EXE}")
    file(WRITE "${TDX_OUT}" "add_test([==[${TDX_PROGRAM}]==] [==[${TDX_EXE}]==])\n")
    return()
  endif()
  execute_process(COMMAND "${TDX_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _rc TIMEOUT 60)
  if(NOT _rc EQUAL 0)
    file(WRITE "${TDX_OUT}" "add_test([==[${TDX_PROGRAM}]==] [==[${TDX_EXE}]==] --gtest_list_tests)\n")
    return()
  endif()
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  set(_text "")
  set(_suite "")
  set(_group "")
  set(_count 0)
  set(_index 0)
  # Appends the group so far as one test.
  macro(_flush)
    if(_count GREATER 0)
      math(EXPR _index "${_index} + 1")
      if(_count EQUAL 1 AND _suite MATCHES "/")
        set(_name "${_group}")
      else()
        string(REGEX REPLACE "\\.$" "" _bare "${_suite}")
        set(_name "${_bare}#${_index}")
      endif()
      string(REPLACE ";" ":" _filter "${_group}")
      math(EXPR _timeout "${TDX_TEST_TIMEOUT} + ${TDX_TEST_TIMEOUT} * (${_count} - 1) / 3")
      # Ahead of shorter ones when no earlier run has timed them: the last to start should
      # not be a long one.
      set(_cost ${_count})
      if(_suite MATCHES "/")
        set(_cost ${TDX_GROUP})
      endif()
      string(APPEND _text
             "add_test([==[${_name}]==] [==[${TDX_EXE}]==] [==[--gtest_filter=${_filter}]==])\n"
             "set_tests_properties([==[${_name}]==] PROPERTIES ENVIRONMENT [==[TDX_TEST_PROGRAM=${TDX_PROGRAM}]==]"
             " TIMEOUT ${_timeout} COST ${_cost} SKIP_RETURN_CODE 77)\n")
      set(_group "")
      set(_count 0)
    endif()
  endmacro()
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "#.*" "" _line "${_line}")
    string(STRIP "${_line}" _stripped)
    if(_stripped STREQUAL "")
      continue()
    endif()
    if(NOT _line MATCHES "^ ")
      _flush()
      set(_suite "${_stripped}")
      set(_index 0)
      continue()
    endif()
    if(_stripped MATCHES "^DISABLED_" OR _suite MATCHES "^DISABLED_")
      continue()
    endif()
    # A suite over values: each test a process of its own.
    if(_suite MATCHES "/" OR _count GREATER_EQUAL TDX_GROUP)
      _flush()
    endif()
    list(APPEND _group "${_suite}${_stripped}")
    math(EXPR _count "${_count} + 1")
  endforeach()
  _flush()
  file(WRITE "${TDX_OUT}" "${_text}")
endfunction()
