tdx_tests(dialogs DEPS tdx_test_support_gui tdx_dialogs)
