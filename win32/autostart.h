// Start at login, the Windows way: a value under the user's Run key that starts the program
// with the settings in the user's own folder.
#pragma once

namespace kwotomat::win32 {

// True when the user's Run key starts this program.
[[nodiscard]] bool StartsAtLogin();
// Writes or removes the value; throws std::system_error naming the key where it cannot.
void SetStartsAtLogin(bool on);

}  // namespace kwotomat::win32
