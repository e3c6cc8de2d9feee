tdx_tests(remote/manager DEPS tdx_test_support_gui tdx_remote_manager tdx_test_frame)
# The real loopback servers of the engine's tests.
set(_servers ${PROJECT_SOURCE_DIR}/tests/remote/engine/net/servers)
target_sources(tests_remote_manager PRIVATE ${_servers}/ServerFixtures.cpp)
target_include_directories(tests_remote_manager PRIVATE ${PROJECT_SOURCE_DIR}/tests/remote/engine/net)
target_compile_definitions(tests_remote_manager PRIVATE TDX_REMOTE_FIXTURES="${_servers}"
                           TDX_TEST_KEYS="${PROJECT_BINARY_DIR}/test-keys")
# The account tool, run by the keyring test on desktops of every kind.
if(TDX_BUILD_BENCH)
  add_dependencies(tests_remote_manager tdx-accounts)
  target_compile_definitions(tests_remote_manager PRIVATE TDX_ACCOUNTS_TOOL="$<TARGET_FILE:tdx-accounts>")
endif()
