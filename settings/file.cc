// What reading and saving the settings file share on every platform.
#include "settings/file.h"

#include <string>

#include "settings/settings.h"
#include "text/text.h"

namespace kwotomat {

namespace {

class SettingsErrorCategoryImpl final : public std::error_category {
 public:
  [[nodiscard]] const char* name() const noexcept override { return "kwotomat settings"; }

  [[nodiscard]] std::string message(int value) const override {
    switch (static_cast<SettingsError>(value)) {
      case SettingsError::kTooLarge:
        return "Plik jest za duży (ponad " + std::to_string(kMaxSettingsBytes / 1024) + " KiB)";
      case SettingsError::kNotRegularFile:
        return "Obiekt o tej nazwie nie jest zwykłym plikiem";
    }
    return "Nieznany błąd pliku ustawień " + std::to_string(value);
  }
};

}  // namespace

const std::error_category& SettingsErrorCategory() {
  static const SettingsErrorCategoryImpl category;
  return category;
}

std::error_code make_error_code(SettingsError error) {
  return {static_cast<int>(error), SettingsErrorCategory()};
}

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

void ThrowLoadError(std::error_code reason, std::string_view path, std::string_view step) {
  throw std::system_error(reason, Describe("cannot read", path, step));
}

void ThrowSaveError(std::error_code reason, std::string_view path, std::string_view step) {
  throw std::system_error(reason, Describe("cannot save", path, step));
}

bool IsTemporaryNameFor(std::string_view name, std::string_view file_name) {
  if (name.size() != file_name.size() + 2 + kTemporaryNameRandomChars) return false;
  if (name.front() != '.' || name.substr(1, file_name.size()) != file_name ||
      name[1 + file_name.size()] != '.') {
    return false;
  }
  return name.substr(2 + file_name.size()).find_first_not_of(kTemporaryNameLetters) ==
         std::string_view::npos;
}

}  // namespace settings_file

std::size_t RemoveStaleTemporaryFiles(std::string_view settings_path,
                                      std::chrono::seconds min_age) {
  return settings_file::RemoveStaleTemporaries(Trim(settings_path), min_age);
}

std::string SettingsPathIn(const std::filesystem::path& directory) {
  return settings_file::Utf8FromPath(directory / settings_file::PathFromUtf8(kSettingsFileName));
}

std::string DefaultSettingsPath() { return SettingsPathIn(std::filesystem::current_path()); }

}  // namespace kwotomat
