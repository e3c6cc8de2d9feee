tdx_tests(remote/engine/net HEADLESS DEPS tdx_remote_engine_net)
