// What every window test needs: the window reads and writes kwotomat.ini in the working
// folder, so each test runs in a fresh temporary one and gets the old one back afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "entry/entry.h"

namespace kwotomat::testing {

class WorkingFolder {
 public:
  WorkingFolder() : old_(QDir::currentPath()) {
    entered_ = dir_.isValid() && QDir::setCurrent(dir_.path());
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  ~WorkingFolder() {
    QDir::setCurrent(old_);
    // The program leaves the settings file read-only, which some systems refuse to delete.
    if (QFile::exists(SettingsFile())) {
      QFile::setPermissions(SettingsFile(), QFile::WriteOwner | QFile::ReadOwner);
    }
  }

  // False when the folder could not be made or entered; check it before anything else.
  [[nodiscard]] bool entered() const { return entered_; }
  [[nodiscard]] QString path() const { return dir_.path(); }
  [[nodiscard]] QString FilePath(const QString& name) const { return dir_.filePath(name); }
  [[nodiscard]] QString SettingsFile() const { return FilePath("kwotomat.ini"); }

 private:
  QString old_;
  QTemporaryDir dir_;
  bool entered_ = false;
};

// The whole file, or "<missing>".
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// False when the file could not be written whole.
[[nodiscard]] inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The settings file as the program writes it.
inline QByteArray Options(bool clipboard, bool minimize, bool beep) {
  return QByteArray("Clipboard=") + (clipboard ? "1" : "0") +
         "\r\nMinimize=" + (minimize ? "1" : "0") + "\r\nBeep=" + (beep ? "1" : "0") + "\r\n";
}

inline QString Prompt() {
  return QString::fromUtf8(kEntryPrompt.data(), static_cast<qsizetype>(kEntryPrompt.size()));
}

}  // namespace kwotomat::testing
