// What every window test needs: the window reads and writes kwotomat.ini in the working
// folder, so each test runs in a fresh temporary one and gets the old one back afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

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

// What a program that reads the clipboard (xclip -o, wl-paste) prints: "<PROGRAM missing>"
// when it cannot start, "<refused>" when it fails. The event loop runs meanwhile, never
// blocked, since the answer may have to come from this very process.
inline QString ClipboardAsSeenBy(const QString& program, const QStringList& args) {
  QProcess reader;
  reader.start(program, args);
  if (!reader.waitForStarted()) return "<" + program + " missing>";
  QElapsedTimer clock;
  clock.start();
  while (reader.state() != QProcess::NotRunning && clock.elapsed() < 10000) QTest::qWait(10);
  if (reader.exitCode() != 0) return "<refused>";
  return QString::fromUtf8(reader.readAllStandardOutput());
}

inline QString Prompt() {
  return QString::fromUtf8(kEntryPrompt.data(), static_cast<qsizetype>(kEntryPrompt.size()));
}

}  // namespace kwotomat::testing
