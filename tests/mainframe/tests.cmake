tdx_tests(mainframe DEPS tdx_test_support_gui tdx_test_frame tdx_mainframe tdx_test_print)
# The program tests start the real program and close its window as a window manager does.
add_executable(tdx-xclose ${CMAKE_CURRENT_LIST_DIR}/tools/tdx-xclose.c)
target_link_libraries(tdx-xclose PRIVATE X11)
add_dependencies(tests_mainframe tdx tdx-xclose)
target_compile_definitions(tests_mainframe PRIVATE TDX_PROGRAM="$<TARGET_FILE:tdx>"
                                                  TDX_XCLOSE="$<TARGET_FILE:tdx-xclose>"
                                                  TDX_HELP_BOOK="${PROJECT_BINARY_DIR}/share/tdx/helpfiles.zip")
