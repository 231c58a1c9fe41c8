# The X11 clipboard backend against other X clients that misbehave: a helper that owns the
# clipboard and never answers (or answers oddly), and a heartbeat that tells a frozen window.
if(NOT UNIX OR APPLE)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(kwotomat_test_xcb REQUIRED IMPORTED_TARGET xcb)

add_executable(x_clipboard_tool x_clipboard_tool.cc)
target_link_libraries(x_clipboard_tool PRIVATE PkgConfig::kwotomat_test_xcb kwotomat_warnings)
# x11_watch_test starts it, from its own folder, as another program that owns the clipboard.
add_dependencies(x11_watch_test x_clipboard_tool)
# It is its own owner that never answers, on a connection of its own.
target_link_libraries(x11_watch_test PRIVATE PkgConfig::kwotomat_test_xcb)

foreach(scenario hung_owner rapid_copies manager no_manager currency_marks flood dripping_owner)
  add_test(NAME x11_${scenario}_test
    COMMAND ${with_display} --wm ${CMAKE_CURRENT_SOURCE_DIR}/x11_clipboard_test ${scenario}
      $<TARGET_FILE:kwotomat> $<TARGET_FILE:x_clipboard_tool> $<TARGET_FILE:slownie>)
  set_tests_properties(x11_${scenario}_test PROPERTIES TIMEOUT 120
    ENVIRONMENT "LOCPATH=${KWOTOMAT_LOCPATH};LC_ALL=pl_PL.UTF-8;LANG=pl_PL.UTF-8"
    FIXTURES_REQUIRED polish_locale)
endforeach()
# Its rounds alone take over a minute.
set_tests_properties(x11_flood_test PROPERTIES TIMEOUT 180)
