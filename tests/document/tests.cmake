tdx_tests(document DEPS tdx_test_support_gui tdx_test_frame tdx_document)
# The external editor's stand-in, which records the arguments it is started with.
add_dependencies(tests_document tdx-argv-standin)
target_compile_definitions(tests_document PRIVATE TDX_ARGV_STANDIN="$<TARGET_FILE:tdx-argv-standin>")
