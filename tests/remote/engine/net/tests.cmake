# The server checks drive libcurl themselves.
tdx_tests(remote/engine/net HEADLESS DEPS tdx_remote_engine_net CURL::libcurl)
# The server scripts and configurations are found by an absolute path: a compiler cache may
# hand the compiler relative source names.
# The RSA keys the servers take are made once for the build's test runs (ServerFixtures.cpp).
target_compile_definitions(tests_remote_engine_net PRIVATE
                           TDX_REMOTE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/remote/engine/net/servers"
                           TDX_TEST_KEYS="${PROJECT_BINARY_DIR}/test-keys")
# The command-line driver, run as its own process by the tool test.
if(TDX_BUILD_BENCH)
  add_dependencies(tests_remote_engine_net tdx-remote)
  target_compile_definitions(tests_remote_engine_net PRIVATE TDX_REMOTE_TOOL="$<TARGET_FILE:tdx-remote>")
endif()
