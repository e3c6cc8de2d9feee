tdx_tests(app DEPS tdx_test_support_gui tdx_app)
