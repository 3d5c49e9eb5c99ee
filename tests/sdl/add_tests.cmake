# Registers every real-window test as a ctest entry of its own, each under its own X server; run once the test binary is built.
# Takes TEST_BINARY, XVFB_WRAPPER, TWO_DISPLAYS_WRAPPER, LSAN_SUPPRESSIONS and CTEST_FILE.

execute_process(COMMAND "${TEST_BINARY}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_BINARY} could not list its tests: ${status}\n${listing}")
endif()

# A suite's line ends in a dot; its tests follow indented, a parameter's value after a '#'.
set(names)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)")
    list(APPEND names "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT names)
  message(FATAL_ERROR "${TEST_BINARY} listed no tests")
endif()

# The leak check of the window programs leaves out what the system's libraries keep.
set(lsan "LSAN_OPTIONS=suppressions=${LSAN_SUPPRESSIONS}:print_suppressions=0")
set(text "")
macro(add_entry entry wrapper filter environment)
  string(APPEND text
    "add_test([==[${entry}]==] [==[${wrapper}]==] [==[${TEST_BINARY}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${entry}]==] PROPERTIES TIMEOUT 600 ENVIRONMENT [==[${environment}]==])\n")
endmacro()

set(two_displays)
foreach(name IN LISTS names)
  if(name MATCHES "^TwoDisplays\\.")
    list(APPEND two_displays "${name}")
    continue()
  endif()
  add_entry("real_window.${name}" "${XVFB_WRAPPER}" "${name}" "${lsan}")
  # The backend's own window tests again with a renderer named, which the program's own scaling
  # into the window's memory leaves aside.
  if(name MATCHES "^BackendWindow\\.")
    add_entry("real_window_opengl.${name}" "${XVFB_WRAPPER}" "${name}" "${lsan};SDL_RENDER_DRIVER=opengl")
  endif()
endforeach()

foreach(name IN LISTS two_displays)
  add_entry("two_displays.${name}" "${TWO_DISPLAYS_WRAPPER}" "${name}" "${lsan}")
  # Without root the X server of two displays cannot be made: shown as skipped, not passed.
  string(APPEND text "set_tests_properties([==[two_displays.${name}]==] PROPERTIES SKIP_RETURN_CODE 125)\n")
endforeach()

file(WRITE "${CTEST_FILE}" "${text}")
