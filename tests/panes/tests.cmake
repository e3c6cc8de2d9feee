tdx_tests(panes DEPS tdx_test_support_gui tdx_panes)
