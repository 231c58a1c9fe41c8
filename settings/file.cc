// What reading and saving the settings file share on every platform.
#include "settings/file.h"

#include <string>
#include <utility>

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
      case SettingsError::kOtherUsersFile:
        return "Plik należy do innego użytkownika";
      case SettingsError::kFolderMissing:
        return "Nie ma katalogu, w którym miałby być ten plik";
    }
    // An error_code carries a plain int, so a value that is no enumerator can arrive here.
    return "Nieznany błąd pliku ustawień " + std::to_string(value);
  }

  // A missing folder is a missing name to whoever tests for that condition.
  [[nodiscard]] std::error_condition default_error_condition(int value) const noexcept override {
    if (static_cast<SettingsError>(value) == SettingsError::kFolderMissing) {
      return std::errc::no_such_file_or_directory;
    }
    // The other values map to themselves within this category and so match no std::errc.
    return std::error_category::default_error_condition(value);
  }
};

}  // namespace

const std::error_category& SettingsErrorCategory() {
  // One object for the whole program, made on first use: error categories compare by address, so a
  // second one would make equal codes differ.
  static const SettingsErrorCategoryImpl category;
  return category;
}

// Lets a SettingsError be passed where a std::error_code is expected, as the platform code does
// when it calls ThrowLoadError with SettingsError::kTooLarge.
std::error_code make_error_code(SettingsError error) {
  return {static_cast<int>(error), SettingsErrorCategory()};
}

OtherUsersFileError::OtherUsersFileError(UserId owner, std::string owner_name,
                                         const std::string& what)
    : std::system_error(SettingsError::kOtherUsersFile, what),
      owner_(owner),
      owner_name_(std::move(owner_name)) {}

namespace settings_file {

namespace {

// "cannot read", "a.ini" and "opening" give: cannot read settings file "a.ini" (opening).
// std::system_error appends the reason's own message, so none is added here.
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

void ThrowOtherUsersFile(UserId owner, std::string owner_name, std::string_view path, bool saving) {
  throw OtherUsersFileError(
      owner, std::move(owner_name),
      Describe(saving ? "cannot save" : "cannot read", path, "checking the owner"));
}

bool IsTemporaryNameFor(std::string_view name, std::string_view file_name) {
  // Two dots and the random letters: for "a.ini" a match has 5 + 2 + 6 = 13 characters, as in
  // ".a.ini.Xy12Z9". Checked first, so that front() and the index below stay in range even for an
  // empty name.
  if (name.size() != file_name.size() + 2 + kTemporaryNameRandomChars) return false;
  if (name.front() != '.' || name.substr(1, file_name.size()) != file_name ||
      name[1 + file_name.size()] != '.') {
    return false;
  }
  // Exactly the random part remains after the length check; one character outside the letters, as
  // in ".a.ini.Xy12Z-", refuses the name.
  return name.substr(2 + file_name.size()).find_first_not_of(kTemporaryNameLetters) ==
         std::string_view::npos;
}

}  // namespace settings_file

std::size_t RemoveStaleTemporaryFiles(std::string_view settings_path,
                                      std::chrono::seconds min_age) {
  return settings_file::RemoveStaleTemporaries(Trim(settings_path), min_age);
}

std::string SettingsPathIn(const std::filesystem::path& directory) {
  // Joined as a path and only then turned into UTF-8, so the platform's separator and encoding
  // apply.
  return settings_file::Utf8FromPath(directory / settings_file::PathFromUtf8(kSettingsFileName));
}

// The working folder is asked for at each call, so the result follows a change of folder.
std::string DefaultSettingsPath() { return SettingsPathIn(settings_file::WorkingFolder()); }

}  // namespace kwotomat
