# Small helpers so that each library, test and benchmark is declared in a few lines.

set(QBX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# qbx_library(name SOURCES ... [DEPS ...] [PCH ...])
function(qbx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PCH" ${ARGN})
  if(NOT ARG_SOURCES)
    # A layer with no code yet still exists as a target, so the layering holds from the start.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QBX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  else()
    target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QByteArray> <optional>)
  endif()
endfunction()

# qbx_test(name SOURCES ... LIBS ... [GUI])
# Every test runs headless and never touches the user's real settings.
function(qbx_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;DATA" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test qbx_testsupport ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${QBX_WARNINGS})
  target_compile_definitions(${name} PRIVATE QBX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # Each test gets a home, config and machine folder of its own, so tests running in
  # parallel (and Qt's test-mode folders under the home) never share settings files.
  set(home ${CMAKE_CURRENT_BINARY_DIR}/home-${name})
  file(MAKE_DIRECTORY ${home}/machine)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;QBX_MACHINE_DIR=${home}/machine"
    SKIP_RETURN_CODE 77
    TIMEOUT ${ARG_TIMEOUT})
endfunction()

# qbx_bench(name SOURCES ... LIBS ...): run on demand, never part of the suite.
function(qbx_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
