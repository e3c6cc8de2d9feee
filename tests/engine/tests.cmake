tdx_tests(engine HEADLESS DEPS tdx_engine)
