# Helpers shared by every folder unit.

# The staged install tree: programs find each other and their files by paths
# relative to their own folder, exactly as in the installed product.
set(ATELON_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
file(MAKE_DIRECTORY ${ATELON_STAGE_DIR}/Client ${ATELON_STAGE_DIR}/Server ${ATELON_STAGE_DIR}/lib)

# The test, host and benchmark programs find the checkout, the build tree and the staged tree
# through tests/support/BuildPaths.h: their objects hold only paths relative to those roots,
# which one generated source of this tree holds, so the compiler cache serves the objects of
# a clone at any path. Linking atelon_build_paths gives ATELON_SOURCE_DIR and ATELON_STAGE_DIR.
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildPaths.cpp.in ${CMAKE_BINARY_DIR}/atelon_build_paths/BuildPaths.cpp @ONLY)
add_library(atelon_build_paths STATIC ${CMAKE_BINARY_DIR}/atelon_build_paths/BuildPaths.cpp)
target_include_directories(atelon_build_paths PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(atelon_build_paths INTERFACE
  "SHELL:-include \"${CMAKE_SOURCE_DIR}/tests/support/BuildPaths.h\"")
target_compile_definitions(atelon_build_paths INTERFACE
  [[ATELON_SOURCE_DIR=atelonSourcePath("")]] [[ATELON_STAGE_DIR=atelonBinaryPath("stage")]])

# Build-path macros of one target: NAME PATH pairs, each PATH absolute (under the checkout or
# the build tree) or a $<TARGET_FILE:...> expression. Each NAME becomes a call that joins the
# root to the relative path at run time. A path under neither root (a system program) stays
# a plain string.
#   atelon_path_definitions(test_x ATELON_DEMO_SITE ${CMAKE_SOURCE_DIR}/resources/sim/site.json
#                                  CADDON_HOST $<TARGET_FILE:caddon_host>)
function(atelon_path_definitions target)
  set(defs)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name path)
    if(path MATCHES "^\\$<")
      list(APPEND defs "${name}=atelonBinaryPath(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")")
      continue()
    endif()
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_binary)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_source)
    if(in_binary)
      file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${path})
      list(APPEND defs "${name}=atelonBinaryPath(\"${rel}\")")
    elseif(in_source)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
      list(APPEND defs "${name}=atelonSourcePath(\"${rel}\")")
    else()
      list(APPEND defs "${name}=\"${path}\"")
    endif()
  endwhile()
  target_link_libraries(${target} PRIVATE atelon_build_paths)
  target_compile_definitions(${target} PRIVATE ${defs})
endfunction()

# Adds every folder below the given top folders that holds a CMakeLists.txt.
# No unit adds subdirectories itself, so units never depend on each other's
# folder structure, only on target names.
function(atelon_add_units)
  foreach(top IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${top})
      continue()
    endif()
    file(GLOB_RECURSE lists RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${top}/CMakeLists.txt ${CMAKE_SOURCE_DIR}/${top}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(l IN LISTS lists)
      get_filename_component(dir ${l} DIRECTORY)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endforeach()
  endforeach()
endfunction()

# Precompiled Qt headers for Qt-heavy targets.
function(atelon_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QMap> <QtCore/QVariant>
    <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel> <QtWidgets/QPushButton>
    <string> <vector> <map> <memory>)
endfunction()

# Puts a program into the staged tree: DEST is Client or Server.
function(atelon_stage_program target dest)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ATELON_STAGE_DIR}/${dest}
    BUILD_RPATH "\$ORIGIN/../lib"
    INSTALL_RPATH "\$ORIGIN/../lib")
  install(TARGETS ${target} RUNTIME DESTINATION ${dest})
endfunction()

# Puts a shared library into the staged tree's lib/ folder.
function(atelon_stage_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ATELON_STAGE_DIR}/lib)
  install(TARGETS ${target} LIBRARY DESTINATION lib)
endfunction()

# Copies shipped files into the staged tree after TARGET is built.
#   atelon_stage_files(TARGET Brovin DEST Server/maintain FILES a b c)
function(atelon_stage_files)
  cmake_parse_arguments(A "" "TARGET;DEST" "FILES" ${ARGN})
  set(out)
  foreach(f IN LISTS A_FILES)
    get_filename_component(abs ${f} ABSOLUTE)
    get_filename_component(name ${f} NAME)
    set(o ${ATELON_STAGE_DIR}/${A_DEST}/${name})
    add_custom_command(OUTPUT ${o} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${abs} ${o}
                       DEPENDS ${abs} VERBATIM)
    list(APPEND out ${o})
    install(FILES ${abs} DESTINATION ${A_DEST})
  endforeach()
  string(MAKE_C_IDENTIFIER "${A_TARGET}_${A_DEST}" stage_name)
  add_custom_target(stage_${stage_name} ALL DEPENDS ${out})
  if(A_TARGET)
    add_dependencies(${A_TARGET} stage_${stage_name})
  endif()
endfunction()

# The slack factor of the end-to-end runs' waits: each wait's bound is what a quiet machine
# needs times this factor (tests/e2e/proc-lib.sh). Read once here, so that the runs and their
# CTest limits agree: the runs get it in their environment.
if(DEFINED ENV{ATELON_E2E_SLACK} AND "$ENV{ATELON_E2E_SLACK}" MATCHES "^[1-9][0-9]*$")
  set(ATELON_E2E_SLACK $ENV{ATELON_E2E_SLACK})
else()
  set(ATELON_E2E_SLACK 3)
endif()

# What a test that starts programs of its own takes from the machine, in one place, so that
# `ctest -j$(nproc)` starts as many of them at once as the cores carry and fills the rest with
# the unit tests:
#   atelon_test_takes(test_x KIND e2e|host|program [BUDGET seconds])
# KIND e2e: Xvfb, Brovin and the client or a demo program beside the script (3 processors);
# host: the test program beside a child service host that it stops, kills and starts again (2);
# program: the test program beside the real Brovin (2).
# BUDGET: what the run needs on a quiet machine. Its waits are bounded by their quiet figures
# times the slack factor, so the CTest limit is the budget times that factor: a run that is slow
# but progressing is not cut off by the runner. Without BUDGET the test's own TIMEOUT stays.
# The run reads its limit as ATELON_RUN_LIMIT and reports the wait it is in before it is reached.
function(atelon_test_takes test)
  cmake_parse_arguments(A "" "KIND;BUDGET" "" ${ARGN})
  if(A_KIND STREQUAL "e2e")
    set(processors 3)
  elseif(A_KIND STREQUAL "host" OR A_KIND STREQUAL "program")
    set(processors 2)
  else()
    message(FATAL_ERROR "atelon_test_takes(${test}): unknown KIND '${A_KIND}'")
  endif()
  set_tests_properties(${test} PROPERTIES PROCESSORS ${processors})
  if(A_BUDGET)
    math(EXPR limit "${A_BUDGET} * ${ATELON_E2E_SLACK}")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
  endif()
  get_test_property(${test} TIMEOUT limit)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "ATELON_E2E_SLACK=${ATELON_E2E_SLACK}" "ATELON_RUN_LIMIT=${limit}")
endfunction()

# A GoogleTest program registered with CTest.
#   atelon_add_test(NAME test_x SOURCES a.cpp LIBS lib1 lib2 [QT] [LABELS l])
# QT gives the program a QApplication (offscreen) before the tests run.
function(atelon_add_test)
  cmake_parse_arguments(A "QT" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  if(A_QT)
    target_link_libraries(${A_NAME} PRIVATE atelon_test_main_qt)
  else()
    target_link_libraries(${A_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  atelon_path_definitions(${A_NAME} ATELON_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${A_NAME} PROPERTIES BUILD_RPATH "${ATELON_STAGE_DIR}/lib")
  # The programs named in ATELON_ISOLATED_TESTS (set by the calling folder) start the real
  # Brovin, which refuses to run beside another process of its name: they run in a PID, IPC
  # and mount namespace of their own, as the end-to-end runs do, so that no other run's or
  # user's Brovin is in sight.
  if(A_NAME IN_LIST ATELON_ISOLATED_TESTS)
    add_test(NAME ${A_NAME} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/isolated.sh $<TARGET_FILE:e2e_reaper>
                                    --program $<TARGET_FILE:${A_NAME}>)
    add_dependencies(${A_NAME} e2e_reaper)
  else()
    add_test(NAME ${A_NAME} COMMAND ${A_NAME})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${A_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ATELON_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp"
    TIMEOUT ${A_TIMEOUT}
    LABELS "${A_LABELS}")
  # A program that starts the real Brovin, or a child service host (through the acceptance
  # tests' host process), says what it takes.
  if(A_NAME IN_LIST ATELON_ISOLATED_TESTS)
    atelon_test_takes(${A_NAME} KIND program)
  else()
    foreach(src IN LISTS A_SOURCES)
      get_filename_component(src ${src} ABSOLUTE)
      if(EXISTS ${src})
        file(STRINGS ${src} host_includes REGEX "#include \"tests/platform/Caddon/acceptance/(HostProcess|KillRestartFixture)\\.h\"")
        if(host_includes)
          atelon_test_takes(${A_NAME} KIND host)
          break()
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# A Google Benchmark program; built, never run by CI.
function(atelon_add_bench)
  cmake_parse_arguments(A "QT_MAIN" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  # QT_MAIN: the shared main that runs the benchmarks inside a QApplication.
  if(A_QT_MAIN)
    list(APPEND A_SOURCES ${CMAKE_SOURCE_DIR}/bench/support/QtBenchMain.cpp)
    list(APPEND A_LIBS Qt5::Widgets)
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# A static library of every .cpp/.c (and header, for moc) in the calling
# folder (RECURSE: and its subfolders). Used by folders that several kinds of
# code share, so each adds files without touching the list.
#   atelon_glob_library(NAME Common_CommonMethod [RECURSE] LIBS ...)
function(atelon_glob_library)
  cmake_parse_arguments(A "RECURSE;QT_PCH" "NAME;ALIAS" "LIBS" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS *.cpp *.c *.h)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS *.cpp *.c *.h)
  endif()
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT srcs)
    return()
  endif()
  if(A_RECURSE)
    file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS *.h)
  else()
    file(GLOB hdrs CONFIGURE_DEPENDS *.h)
  endif()
  add_library(${A_NAME} STATIC ${srcs} ${hdrs})
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
  if(A_ALIAS)
    add_library(${A_ALIAS} ALIAS ${A_NAME})
  endif()
  if(A_QT_PCH)
    atelon_qt_pch(${A_NAME})
  endif()
endfunction()

# One test program per *Test.cpp in the calling folder, named
# test_<PREFIX>_<file stem>. Files ending in GuiTest.cpp get a QApplication.
#   atelon_glob_tests(PREFIX CommonMethod LIBS Common_CommonMethod [EXTRA_SOURCES ...])
function(atelon_glob_tests)
  cmake_parse_arguments(A "" "PREFIX;TIMEOUT" "LIBS;EXTRA_SOURCES;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS *Test.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    set(qt)
    if(stem MATCHES "GuiTest$")
      set(qt QT)
    endif()
    set(timeout)
    if(A_TIMEOUT)
      set(timeout TIMEOUT ${A_TIMEOUT})
    endif()
    atelon_add_test(NAME test_${A_PREFIX}_${stem} ${qt} ${timeout}
      SOURCES ${t} ${A_EXTRA_SOURCES} LIBS ${A_LIBS} LABELS ${A_LABELS})
  endforeach()
endfunction()

# The client's tests of a folder that run against the service of the test
# process or a child service host: each test program of the folder (named
# test_<prefix>_<file stem>) gets the staged client and the host program built
# first, and the paths of the demo site and of the host program.
function(atelon_service_tests_use_site prefix)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    add_dependencies(test_${prefix}_${stem} stage_client_maintain caddon_host)
    atelon_path_definitions(test_${prefix}_${stem}
      ATELON_DEMO_SITE ${CMAKE_SOURCE_DIR}/resources/sim/site.json
      CADDON_HOST $<TARGET_FILE:caddon_host>)
  endforeach()
endfunction()

# Two floors. The ground layers depend on nothing of ours but each other;
# Common/ builds on them and the upper layers may use both.
set(ATELON_GROUND_LAYERS Base Zyr os Ostrel Harrowin Pemrose Obeltine Merrik SimSite
    Dravex Sirrow Tavo Yostik Lantor Tambrel Pellox)
# Called by a ground layer after its links: marks the target as ground floor
# and stops the configure when it links a target of ours above that floor.
function(atelon_ground_floor target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "^platform(_|::)(.+)$")
      if(NOT CMAKE_MATCH_2 IN_LIST ATELON_GROUND_LAYERS)
        message(FATAL_ERROR "${target} is a ground layer and must not link ${lib}")
      endif()
    elseif(lib STREQUAL "Rastrel_offline_engine")
      # The container engine is plain C without links of its own: the
      # preview layer writes raw files with it.
    elseif(lib MATCHES "^(Common|Calvia|Brovin|Rastrel)(_|::)")
      message(FATAL_ERROR "${target} is a ground layer and must not link ${lib}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY ATELON_FLOOR ground)
endfunction()

# A libFuzzer target and the run of its seeds. seeds_<NAME> runs SOURCE over
# every file of SEEDS as an ordinary test of every build; with clang and
# ATELON_BUILD_FUZZ=ON the fuzzer fuzz_<NAME> is built too, under
# AddressSanitizer and UndefinedBehaviorSanitizer, every finding fatal.
# SEED_LIBS go to the seed run only; FUZZ_SOURCES are compiled into the
# fuzzer itself, so that they carry its coverage instrumentation.
option(ATELON_BUILD_FUZZ "Build the libFuzzer programs (clang only)" OFF)
function(atelon_fuzz_target)
  cmake_parse_arguments(A "" "NAME;SOURCE;SEEDS" "LIBS;SEED_LIBS;FUZZ_SOURCES;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(seeds_${A_NAME} ${A_SOURCE})
  target_link_libraries(seeds_${A_NAME} PRIVATE atelon_seed_main ${A_SEED_LIBS} ${A_LIBS})
  add_test(NAME seeds_${A_NAME} COMMAND seeds_${A_NAME} ${A_SEEDS})
  set_tests_properties(seeds_${A_NAME} PROPERTIES TIMEOUT 120)
  if(A_ENVIRONMENT)
    set_tests_properties(seeds_${A_NAME} PROPERTIES ENVIRONMENT "${A_ENVIRONMENT}")
  endif()
  if(A_LABELS)
    set_tests_properties(seeds_${A_NAME} PROPERTIES LABELS "${A_LABELS}")
  endif()
  if(ATELON_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(fuzz_${A_NAME} ${A_SOURCE} ${A_FUZZ_SOURCES})
    target_compile_options(fuzz_${A_NAME} PRIVATE
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(fuzz_${A_NAME} PRIVATE
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_libraries(fuzz_${A_NAME} PRIVATE ${A_LIBS})
  endif()
endfunction()

# Qt's own translations (file dialogs, the calendar, standard buttons) for a
# language, copied from the Qt installation beside the program's own .qm
# files, so that the program's translation loader installs them with its own:
#   atelon_qt_translations(OUT qm_outputs DEST Client/translations/Chinese LOCALE zh_CN)
function(atelon_qt_translations)
  cmake_parse_arguments(A "" "OUT;DEST;LOCALE" "" ${ARGN})
  if(NOT ATELON_QT_TRANSLATIONS_DIR)
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_TRANSLATIONS
                    OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(ATELON_QT_TRANSLATIONS_DIR ${dir} CACHE PATH "Folder of Qt's own .qm translations")
  endif()
  set(out)
  foreach(module qtbase qtmultimedia)
    set(src ${ATELON_QT_TRANSLATIONS_DIR}/${module}_${A_LOCALE}.qm)
    if(NOT EXISTS ${src})
      message(FATAL_ERROR "Qt's translation ${src} is missing: install qttranslations5-l10n (scripts/setup.sh).")
    endif()
    set(o ${ATELON_STAGE_DIR}/${A_DEST}/${module}_${A_LOCALE}.qm)
    add_custom_command(OUTPUT ${o}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ATELON_STAGE_DIR}/${A_DEST}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${o}
      DEPENDS ${src} VERBATIM)
    list(APPEND out ${o})
    install(FILES ${src} DESTINATION ${A_DEST})
  endforeach()
  set(${A_OUT} ${${A_OUT}} ${out} PARENT_SCOPE)
endfunction()
