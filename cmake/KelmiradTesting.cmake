# kelmirad_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI|GUARDED])
# Builds one GoogleTest program and registers it with CTest. GUI tests get a
# QApplication on the offscreen platform, GUARDED tests the program's own application object
# (which catches the failures of handlers), all others a QCoreApplication.
function(kelmirad_add_test name)
  cmake_parse_arguments(ARG "GUI;GUARDED" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUARDED)
    target_link_libraries(${name} PRIVATE kelmirad_test_main_guarded)
  elseif(ARG_GUI)
    target_link_libraries(${name} PRIVATE kelmirad_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE kelmirad_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELMIRAD_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 900)
endfunction()
