# Tests beyond the one-executable-per-folder rule of CMakeLists.txt.

# The runner tests start the real headless binary.
if(TARGET qx_tests_platform)
  add_dependencies(qx_tests_platform qx-atomik-headless delivered-files)
endif()

# The one end-to-end test: the real SDL program under Xvfb, driven with xdotool.
add_test(NAME e2e.window
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/window_test.sh $<TARGET_FILE:qx-atomik> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(e2e.window PROPERTIES LABELS e2e TIMEOUT 180)
