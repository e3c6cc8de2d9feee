# Everything the program links comes from Debian's packages (scripts/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(LibXml2 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Boost REQUIRED COMPONENTS regex)

find_program(WX_CONFIG NAMES wx-config REQUIRED)

# wx-config gives flags per set of libraries; wrap them as imported targets so that the
# headless layers can link wxBase alone and the window layers the GUI libraries.
function(tdx_wx_target target libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs}
                  OUTPUT_VARIABLE _cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs}
                  OUTPUT_VARIABLE _libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(_cflags UNIX_COMMAND "${_cflags}")
  separate_arguments(_libs UNIX_COMMAND "${_libs}")
  set(_incs "")
  set(_opts "")
  foreach(f IN LISTS _cflags)
    if(f MATCHES "^-I(.*)")
      list(APPEND _incs "${CMAKE_MATCH_1}")
    elseif(NOT f STREQUAL "-DwxUSE_GUI=0")
      # wxBase's no-GUI switch is set per layer (tdx_library HEADLESS), so that it
      # does not travel into the window layers that link a headless one.
      list(APPEND _opts "${f}")
    endif()
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  # SYSTEM includes: warnings inside the library's headers are not ours to fix.
  set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_incs}")
  target_include_directories(${target} INTERFACE ${_incs})
  target_compile_options(${target} INTERFACE ${_opts})
  target_link_libraries(${target} INTERFACE ${_libs})
endfunction()

tdx_wx_target(wx::base "base")
tdx_wx_target(wx::gui "std,aui,html,xml")
tdx_wx_target(wx::qa "qa")
