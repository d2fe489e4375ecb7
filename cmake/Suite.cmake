include(GoogleTest)

# suite_program(target SUBDIR dir): the program file lands in build/suite/<dir>.
# An empty SUBDIR puts it at the root of the tree (the editor).
function(suite_program target)
  cmake_parse_arguments(P "" "SUBDIR" "" ${ARGN})
  if(P_SUBDIR)
    set(out ${SUITE_DIR}/${P_SUBDIR})
  else()
    set(out ${SUITE_DIR})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
endfunction()

# suite_files(SUBDIR dir FILES f...): data files shipped beside a program.
function(suite_files)
  cmake_parse_arguments(P "" "SUBDIR" "FILES" ${ARGN})
  foreach(f ${P_FILES})
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${SUITE_DIR}/${P_SUBDIR}/${name} COPYONLY)
  endforeach()
endfunction()

# suite_test(name SOURCES ... LIBS ... [GUI] [LABELS ...] [TIMEOUT s]):
# one GoogleTest binary, each of its tests a CTest entry. GUI tests run headless,
# with a main() that makes the QApplication (tests must not make their own). Every
# test process gets a runtime folder (window registry) of its own.
function(suite_test name)
  cmake_parse_arguments(P "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  if(P_GUI)
    # Widget tests get a main() that owns the QApplication.
    target_link_libraries(${name} PRIVATE ${P_LIBS} suite_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${P_LIBS} suite_test_main GTest::gtest GTest::gmock)
  endif()
  target_link_libraries(${name} PRIVATE suite_test_support)
  target_compile_definitions(${name} PRIVATE
    SUITE_DIR="${SUITE_DIR}" SUITE_TESTDATA="${SUITE_TESTDATA}"
    SUITE_TOOLS_DIR="${CMAKE_BINARY_DIR}/tools")
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${P_TIMEOUT})
  if(P_GUI)
    list(APPEND props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  if(P_LABELS)
    list(APPEND props LABELS "${P_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
