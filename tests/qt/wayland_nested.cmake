# The clipboard watcher on Wayland desktops that offer no data-control, each compositor
# nested in a private X server of the test's own (with_display), where it has a seat with a keyboard:
# GNOME's, whose XWayland passes copies on to the real program, which runs on X11 there
# by its own choice; and weston without XWayland, where the window sees copies only while
# it is active.
add_test(NAME x11_gnome_test
  COMMAND ${with_display} ${kwotomat_end_to_end}/with_mutter
    env ${polish} ${CMAKE_CURRENT_SOURCE_DIR}/x11_gnome_test $<TARGET_FILE:kwotomat>)

kwotomat_window_test(qt_clipboard_weston_test)
add_test(NAME qt_clipboard_weston_test
  COMMAND ${with_display} ${kwotomat_end_to_end}/with_weston
    env ${polish} $<TARGET_FILE:qt_clipboard_weston_test>)

set_tests_properties(x11_gnome_test qt_clipboard_weston_test PROPERTIES TIMEOUT 120
  ENVIRONMENT "LOCPATH=${KWOTOMAT_LOCPATH}" FIXTURES_REQUIRED polish_locale)
