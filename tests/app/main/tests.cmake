tdx_tests(app/main DEPS tdx_test_support_gui tdx_test_frame tdx_app_main)
# The program tests start the real program and close its window as a window manager does.
add_executable(tdx-xclose ${CMAKE_CURRENT_LIST_DIR}/tools/tdx-xclose.c)
target_link_libraries(tdx-xclose PRIVATE X11)
add_dependencies(tests_app_main tdx tdx-xclose)
target_compile_definitions(tests_app_main PRIVATE TDX_PROGRAM="$<TARGET_FILE:tdx>"
                                                  TDX_XCLOSE="$<TARGET_FILE:tdx-xclose>"
                                                  TDX_HELP_BOOK="${PROJECT_BINARY_DIR}/src/share/tdx/helpfiles.zip")
