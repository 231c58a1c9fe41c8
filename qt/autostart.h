// Start at login on freedesktop.org desktops: an autostart entry in the user's
// configuration folder, which the desktop runs at login. Whether the program starts at
// login is whether the entry is there; nothing else keeps that state. The entry starts this
// program in the folder its settings are kept in now, so that the options after login are
// the options the user set.
#pragma once

#include <filesystem>
#include <string>

namespace kwotomat {

// $XDG_CONFIG_HOME/autostart/pl.kwotomat.Kwotomat.desktop, or under ~/.config where
// XDG_CONFIG_HOME is unset; empty where neither is known.
[[nodiscard]] std::filesystem::path AutostartEntryPath();

[[nodiscard]] bool AutostartEntryExists();

// The entry's Exec value (before the escapes of a string value) for `program` started with
// its settings in `settings_folder`: each argument quoted where the Desktop Entry rules ask
// for it, and every % doubled. Throws std::filesystem::filesystem_error naming the path
// where a name cannot be kept in an entry (one that is not UTF-8, or that holds a control
// character other than tab, line feed and carriage return).
[[nodiscard]] std::string AutostartExec(const std::filesystem::path& program,
                                        const std::filesystem::path& settings_folder);

// The whole entry for that Exec value.
[[nodiscard]] std::string AutostartEntryText(std::string_view exec);

// This program as the entry runs it: by its file name where the first program of that name
// on PATH is this very file, else by its full path.
[[nodiscard]] std::filesystem::path AutostartProgram();

// Writes the entry (made whole in a file beside it, then renamed into place), for this
// program and the folder of the settings file the program uses, or removes it. Throws
// std::filesystem::filesystem_error naming the file.
void SetAutostartEntry(bool on);

}  // namespace kwotomat
