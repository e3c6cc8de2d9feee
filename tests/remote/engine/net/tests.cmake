tdx_tests(remote/engine/net HEADLESS DEPS tdx_remote_engine_net)
# The scripted server's own files, found by absolute path: the build maps source paths in
# __FILE__ to relative ones.
target_compile_definitions(tests_remote_engine_net PRIVATE
                           TDX_REMOTE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/remote/engine/net/servers")
