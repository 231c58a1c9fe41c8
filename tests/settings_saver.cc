// Saves the settings file in the folder named by its first argument over and over, going
// round the eight states from the one its second argument gives (0 to 7, the three options
// as bits), until it is killed. One byte on standard output tells that the first save is
// done. The settings test kills it at random moments to see what a cut-short save leaves.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "io/fd.h"
#include "settings/settings.h"

namespace {

int SaveForEver(const std::filesystem::path& folder, const std::string& first_state) {
  try {
    const std::string path = kwotomat::SettingsPathIn(folder);
    for (unsigned long state = std::stoul(first_state), saves = 0;; ++state, ++saves) {
      kwotomat::SaveSettings(path, (state & 4U) != 0, (state & 2U) != 0, (state & 1U) != 0);
      if (saves == 0 && kwotomat::io::WriteAll(1, "1") != 0) return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "settings_saver: %s\n", e.what());
    return 1;
  }
}

}  // namespace

// On Windows the arguments as UTF-16, so that a folder of any name arrives whole.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  if (argc != 3) {
    std::fputs("usage: settings_saver FOLDER FIRST_STATE\n", stderr);
    return 2;
  }
  return SaveForEver(argv[1], std::filesystem::path(argv[2]).string());
}
