tdx_tests(mainframe DEPS tdx_test_support_gui tdx_test_frame tdx_mainframe tdx_test_print)
# The program tests start the real program.
add_dependencies(tests_mainframe tdx)
target_compile_definitions(tests_mainframe PRIVATE TDX_PROGRAM="$<TARGET_FILE:tdx>"
                                                  TDX_HELP_BOOK="${PROJECT_BINARY_DIR}/share/tdx/helpfiles.zip")
# The external editor's stand-in, which records the arguments it is started with.
add_dependencies(tests_mainframe tdx-argv-standin)
target_compile_definitions(tests_mainframe PRIVATE TDX_ARGV_STANDIN="$<TARGET_FILE:tdx-argv-standin>")
