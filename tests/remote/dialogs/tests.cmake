tdx_tests(remote/dialogs DEPS tdx_test_support_gui tdx_remote_manager tdx_test_frame tdx_mainframe)
# The remote engine's loopback servers (proftpd, sshd) for the dialogs driven against them.
if(TARGET tests_remote_dialogs)
  target_sources(tests_remote_dialogs PRIVATE ${PROJECT_SOURCE_DIR}/tests/remote/engine/net/servers/ServerFixtures.cpp)
  target_compile_definitions(tests_remote_dialogs PRIVATE
                             TDX_REMOTE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/remote/engine/net/servers")
  # The dialog tests against the loopback servers run alone: each has an X server of its own,
  # but their big transfers and time-outs do not yet hold against the tests of a loaded
  # machine beside them (a stressed address run failed two of them once they ran in parallel).
  set(_serial)
  file(GLOB _sources ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  foreach(_source IN LISTS _sources)
    file(STRINGS ${_source} _lines REGEX "^TEST_F\\((FileDialogTest|FileDialogProtocols|BrowserTest|BadInputTest|ProgramHostTest|ListingTest), ")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^TEST_F\\(([A-Za-z]+), ([A-Za-z0-9_]+)\\).*" "\\1.\\2" _name "${_line}")
      list(APPEND _serial ${_name})
    endforeach()
  endforeach()
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/tests_remote_dialogs_serial.cmake)
  file(WRITE ${_include} "set_tests_properties(${_serial} PROPERTIES RUN_SERIAL TRUE)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endif()
