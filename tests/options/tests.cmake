tdx_tests(options HEADLESS DEPS tdx_options)
