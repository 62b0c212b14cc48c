# SPDX-License-Identifier: GPL-3.0-or-later
# zembo_add_gtest(NAME name SOURCES ... LIBS ... [LABELS ...] [ENV ...])
# One GoogleTest executable; every test in it becomes a ctest entry.
function(zembo_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Empty LABELS or ENV would shift the property list, so add only what is given.
  set(props TIMEOUT 300)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()
