tdx_tests(preferences DEPS tdx_test_support_gui tdx_test_frame tdx_preferences tdx_mainframe)
# A restart of the real program.
add_dependencies(tests_preferences tdx)
target_compile_definitions(tests_preferences PRIVATE TDX_PROGRAM="$<TARGET_FILE:tdx>")
