tdx_tests(remote/engine HEADLESS DEPS tdx_remote_engine)
