tdx_tests(remote/dialogs DEPS tdx_test_support_gui tdx_remote_manager tdx_test_frame tdx_mainframe)
# The remote engine's loopback servers (proftpd, sshd) for the dialogs driven against them,
# and the real program, started as its own process against them.
if(TARGET tests_remote_dialogs)
  target_sources(tests_remote_dialogs PRIVATE ${PROJECT_SOURCE_DIR}/tests/remote/engine/net/servers/ServerFixtures.cpp)
  add_dependencies(tests_remote_dialogs tdx)
  target_compile_definitions(tests_remote_dialogs PRIVATE
                             TDX_REMOTE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/remote/engine/net/servers"
                             TDX_PROGRAM="$<TARGET_FILE:tdx>"
                             TDX_TEST_KEYS="${PROJECT_BINARY_DIR}/test-keys")
endif()
