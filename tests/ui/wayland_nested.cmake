# The clipboard watcher on Wayland desktops that offer no data-control, each compositor
# nested in a private X server of the test's own, where it has a seat with a keyboard.
# weston without XWayland: the window sees copies only while it is active.
kwotomat_window_test(weston_test)
add_test(NAME weston_test
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_weston env ${polish} $<TARGET_FILE:weston_test>)
set_tests_properties(weston_test PROPERTIES TIMEOUT 120
  ENVIRONMENT "LOCPATH=${KWOTOMAT_LOCPATH}" FIXTURES_REQUIRED polish_locale)
