// What reading and saving the settings file share on every platform.
#include "settings/file.h"

#include <string>

#include "settings/settings.h"

namespace kwotomat {

namespace settings_file {

namespace {

[[nodiscard]] std::string Describe(std::string_view action, std::string_view path,
                                   std::string_view step) {
  std::string text(action);
  text += " settings file \"";
  text += path;
  text += "\" (";
  text += step;
  text += ')';
  return text;
}

}  // namespace

std::error_code ErrnoCode(int error) { return std::error_code(error, std::generic_category()); }

void ThrowLoadError(std::error_code reason, std::string_view path, std::string_view step) {
  throw std::system_error(reason, Describe("cannot read", path, step));
}

void ThrowSaveError(std::error_code reason, std::string_view path, std::string_view step) {
  throw std::system_error(reason, Describe("cannot save", path, step));
}

}  // namespace settings_file

std::string SettingsPathIn(const std::filesystem::path& directory) {
  return settings_file::Utf8FromPath(directory / settings_file::PathFromUtf8(kSettingsFileName));
}

std::string DefaultSettingsPath() { return SettingsPathIn(std::filesystem::current_path()); }

}  // namespace kwotomat
