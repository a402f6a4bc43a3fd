# Small helpers so that each library, test and benchmark is declared in a few lines.

set(QBX_WARNINGS -Wall -Wextra -Wshadow -Wno-unused-parameter)
if(QBX_WERROR)
  list(APPEND QBX_WARNINGS -Werror)
endif()

# qbx_library(name [UNITY] SOURCES ... [DEPS ...] [PCH ...] [NO_UNITY ...])
# Sources are relative to the calling folder, which (with any INCLUDES folders) is on the include path.
# UNITY compiles the sources in batches (with QBX_UNITY on); NO_UNITY names the sources compiled on
# their own, outside the batches: those whose file-local names (anonymous namespace, static) repeat
# names of another source of the library.
function(qbx_library name)
  cmake_parse_arguments(ARG "UNITY" "" "SOURCES;DEPS;PCH;INCLUDES;NO_UNITY" ${ARGN})
  list(TRANSFORM ARG_INCLUDES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(NOT ARG_SOURCES)
    # A layer with no code yet still exists as a target, so the layering holds from the start.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  target_compile_options(${name} PRIVATE ${QBX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(QBX_UNITY AND ARG_UNITY)
    # Sources compiled a batch at a time read the Qt headers once per batch instead of once per
    # source. A source that cannot share a batch is marked SKIP_UNITY_BUILD_INCLUSION beside it.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QBX_UNITY_BATCH})
    if(ARG_NO_UNITY)
      set_source_files_properties(${ARG_NO_UNITY} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # In a batch every source is read as an included file, where GCC takes a class that holds a
      # type of the source's own anonymous namespace for one shared between sources.
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  # A precompiled header pays for itself only over several translation units. The libraries of
  # widgets share one (see qbx_pch_widgets below), which costs a library nothing to build.
  set(units ${ARG_SOURCES})
  list(FILTER units INCLUDE REGEX "\\.cpp$")
  list(LENGTH units unit_count)
  qbx_uses_widgets(widgets ${ARG_DEPS})
  if(widgets AND TARGET qbx_pch_widgets)
    target_precompile_headers(${name} REUSE_FROM qbx_pch_widgets)
  elseif(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  elseif(unit_count GREATER_EQUAL 4)
    target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QByteArray> <optional>)
  endif()
endfunction()

# qbx_program(name SOURCES ... LIBS ...): an executable of the product.
function(qbx_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${QBX_WARNINGS})
endfunction()

# qbx_test_library(name SOURCES ... LIBS ...): helpers that several tests share. Like a test,
# it finds its fixture files in the data/ folder beside it.
function(qbx_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  qbx_library(${name} SOURCES ${ARG_SOURCES} DEPS Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE QBX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# The tests' precompiled headers are built once and shared: tests/support/qbx_test_pch.h by the tests
# of the widgets, tests/support/qbx_test_pch_core.h (built with the defines of Qt Core, Network and
# Test alone) by those that link no Qt GUI module. The compiler takes one only where the test's Qt
# defines match the ones it was built with; a test of Qt GUI without the widgets reads its headers
# as text. Every test names the same build folder to QtTest, and drops the source folder QtTest
# passes (read only by QFINDTESTDATA, which the tests do not use: they find their files through
# QBX_TEST_DATA), so that its defines match.
set(QBX_TEST_BUILDDIR ${PROJECT_BINARY_DIR}/tests)
set(QBX_TEST_PCH_OPTIONS -UQT_TESTCASE_SOURCEDIR)
# A test's own code runs once per suite: optimising it fully costs more compile time than it saves.
# The libraries it tests keep the build type's optimisation.
set(QBX_TEST_OPTIMIZE $<$<CONFIG:Release>:-O1>)

# qbx_uses_widgets(out libs...): whether any of the libraries brings Qt Widgets, directly or through
# the libraries it links.
function(qbx_uses_widgets out)
  qbx_uses_module(found Qt6::Widgets ${ARGN})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qbx_uses_module(out module libs...): whether any of the libraries brings the module (Qt6::Gui…),
# directly or through the libraries it links.
function(qbx_uses_module out module)
  set(seen)
  set(todo ${ARGN})
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL module)
      set(found TRUE)
      break()
    endif()
    if(TARGET ${lib})
      # Only what a library passes on to the programs that compile against it; a library that
      # merely links a module (LINK_ONLY) does not pass on its defines.
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        list(FILTER deps EXCLUDE REGEX "^\\$<LINK_ONLY:")
        list(APPEND todo ${deps})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qbx_test(name SOURCES ... LIBS ... [TIMEOUT seconds])
# Every test runs headless and never touches the user's real settings.
function(qbx_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test qbx_testsupport ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${QBX_WARNINGS} ${QBX_TEST_OPTIMIZE})
  target_compile_definitions(${name} PRIVATE QBX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  qbx_uses_widgets(widgets ${ARG_LIBS})
  qbx_uses_module(gui Qt6::Gui ${ARG_LIBS})
  set(pch)
  if(widgets)
    set(pch qbx_test_pch)
  elseif(NOT gui)
    set(pch qbx_test_pch_core)
  endif()
  if(pch)
    set_target_properties(${name} PROPERTIES QT_TESTCASE_BUILDDIR ${QBX_TEST_BUILDDIR})
    target_compile_options(${name} PRIVATE ${QBX_TEST_PCH_OPTIONS})
    target_precompile_headers(${name} REUSE_FROM ${pch})
    # The moc output of a test is included by its own source, which leaves the target's generated
    # moc collection empty; loading the precompiled header into it would cost a second per test.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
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
  target_compile_options(${name} PRIVATE ${QBX_WARNINGS})
endfunction()

# The precompiled header of the libraries that link Qt Widgets (cmake/pch/qbx_pch_widgets.h), built
# once and reused by each of them (see qbx_library). The fuzzing build's clang is stricter about
# the defines of a reused header; there every library keeps its own.
if(NOT QBX_FUZZ)
  add_library(qbx_pch_widgets STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/qbx_pch.cpp)
  target_link_libraries(qbx_pch_widgets PRIVATE Qt6::Widgets)
  target_compile_options(qbx_pch_widgets PRIVATE ${QBX_WARNINGS})
  set_target_properties(qbx_pch_widgets PROPERTIES AUTOMOC OFF)
  target_precompile_headers(qbx_pch_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch/qbx_pch_widgets.h)
endif()

# qbx_fuzz(name [LIBS ...]): fuzz_<name>.cpp over the model (or the libraries named). A fuzzing
# build makes the libFuzzer program; any other build makes a program that replays the seed corpus
# in corpus/<name>/ as a test.
function(qbx_fuzz name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT ARG_LIBS)
    set(ARG_LIBS qbx_model)
  endif()
  if(QBX_FUZZ)
    add_executable(fuzz_${name} fuzz_${name}.cpp)
    target_compile_options(fuzz_${name} PRIVATE ${QBX_WARNINGS} -fsanitize=fuzzer,address)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  else()
    # The replaying main is the same for every target: compiled once. The fuzz targets declare no
    # Qt objects, so they need no moc step.
    if(NOT TARGET qbx_fuzz_replay_main)
      add_library(qbx_fuzz_replay_main OBJECT replay_main.cpp)
      target_compile_options(qbx_fuzz_replay_main PRIVATE ${QBX_WARNINGS})
      set_target_properties(qbx_fuzz_replay_main PROPERTIES AUTOMOC OFF)
    endif()
    add_executable(fuzz_replay_${name} fuzz_${name}.cpp $<TARGET_OBJECTS:qbx_fuzz_replay_main>)
    target_compile_options(fuzz_replay_${name} PRIVATE ${QBX_WARNINGS})
    target_link_libraries(fuzz_replay_${name} PRIVATE ${ARG_LIBS})
    set_target_properties(fuzz_replay_${name} PROPERTIES AUTOMOC OFF)
    qbx_uses_widgets(widgets ${ARG_LIBS})
    if(widgets)
      target_precompile_headers(fuzz_replay_${name} REUSE_FROM qbx_pch_widgets)
    endif()
    add_test(NAME fuzz_replay_${name} COMMAND fuzz_replay_${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 120)
  endif()
endfunction()
