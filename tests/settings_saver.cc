// Saves the settings file in the folder named by its first argument over and over, going
// round the eight states from the one its second argument gives (0 to 7, the three options
// as bits), until it is killed. One byte on standard output tells that the first save is
// done. The settings test kills it at random moments to see what a cut-short save leaves.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "settings/settings.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: settings_saver FOLDER FIRST_STATE\n", stderr);
    return 2;
  }
  try {
    const std::string path = kwotomat::SettingsPathIn(argv[1]);
    for (unsigned long state = std::stoul(argv[2]), saves = 0;; ++state, ++saves) {
      kwotomat::SaveSettings(path, (state & 4U) != 0, (state & 2U) != 0, (state & 1U) != 0);
      if (saves == 0 && ::write(STDOUT_FILENO, "1", 1) != 1) return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "settings_saver: %s\n", e.what());
    return 1;
  }
}
