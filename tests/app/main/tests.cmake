tdx_tests(app/main DEPS tdx_test_support_gui tdx_app_main)
