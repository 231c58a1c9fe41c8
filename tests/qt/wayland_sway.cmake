# The clipboard watcher on a wlroots compositor: a private headless sway per test, with the
# window on Qt's wayland platform and on XWayland. Where sway or wl-clipboard is missing,
# there is nothing to run these under.
find_program(kwotomat_sway sway)
find_program(kwotomat_wl_copy wl-copy)
if(kwotomat_sway AND kwotomat_wl_copy)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(kwotomat_test_wayland REQUIRED IMPORTED_TARGET wayland-client xcb)
  kwotomat_window_test(data_control_test)
  target_link_libraries(data_control_test PRIVATE PkgConfig::kwotomat_test_wayland)

  foreach(platform wayland xcb)
    add_test(NAME data_control_sway_${platform}_test
      COMMAND ${kwotomat_end_to_end}/with_sway
        env ${polish} QT_QPA_PLATFORM=${platform} $<TARGET_FILE:data_control_test>)
    set_tests_properties(data_control_sway_${platform}_test PROPERTIES TIMEOUT 120
      ENVIRONMENT "LOCPATH=${KWOTOMAT_LOCPATH}" FIXTURES_REQUIRED polish_locale
      SKIP_REGULAR_EXPRESSION "SKIP   :")
  endforeach()
  # The flood of copies at the window's ticks takes a tick a round, about 35 s for 150; the
  # transport is the same under both platforms, so it runs under one.
  set_property(TEST data_control_sway_wayland_test APPEND PROPERTY ENVIRONMENT
    "KWOTOMAT_FLOOD_ROUNDS=150")
  set_tests_properties(data_control_sway_wayland_test PROPERTIES TIMEOUT 240)
endif()
