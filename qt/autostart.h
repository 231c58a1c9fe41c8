// Start at login on freedesktop.org desktops: an autostart entry in the user's
// configuration folder, which the desktop runs at login. Whether the program starts at
// login is whether the entry is there; nothing else keeps that state.
#pragma once

#include <filesystem>

namespace kwotomat {

// $XDG_CONFIG_HOME/autostart/pl.kwotomat.Kwotomat.desktop, or under ~/.config where
// XDG_CONFIG_HOME is unset; empty where neither is known.
[[nodiscard]] std::filesystem::path AutostartEntryPath();

[[nodiscard]] bool AutostartEntryExists();

// Writes the entry (made whole in a file beside it, then renamed into place) or removes
// it. Throws std::filesystem::filesystem_error naming the file.
void SetAutostartEntry(bool on);

}  // namespace kwotomat
