// Start at login, the Windows way: a value under the user's Run key that starts this
// program with its settings in the folder they are kept in now, so that the options after
// login are the options the user set.
#pragma once

#include <string>

namespace kwotomat::win32 {

// True when the user's Run key starts this program.
[[nodiscard]] bool StartsAtLogin();
// Writes the value, for this program and the folder of the settings file the program uses,
// or removes it; throws std::system_error naming the key where it cannot.
void SetStartsAtLogin(bool on);

// The command line that starts `program` with its settings in `settings_folder`, each
// argument quoted so that CommandLineToArgvW (and the C runtime) give it back as it is.
[[nodiscard]] std::wstring RunCommand(const std::wstring& program,
                                      const std::wstring& settings_folder);

}  // namespace kwotomat::win32
