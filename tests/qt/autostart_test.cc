// The autostart entry as the desktop reads it: its Exec line started by GLib's launcher
// (gio launch) gives back the program and the settings folder as they were, whatever
// their names hold; names an entry cannot hold are refused; the program is named as PATH
// finds it, or by its full path.
#include "qt/autostart.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>

namespace kwotomat {
namespace {

namespace fs = std::filesystem;

// Restores an environment variable at the end of a scope.
class EnvironmentVariable {
 public:
  // Whether the variable was set is kept apart from its value, because qgetenv() returns an empty
  // array both for an unset variable and for an empty one.
  explicit EnvironmentVariable(const char* name)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
  ~EnvironmentVariable() {
    // An unset variable is removed again rather than left empty, since programs may treat the two
    // differently.
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  bool had_;
  QByteArray old_;
};

class AutostartTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row is one run of the test below. The name becomes the last part of a folder path that is
  // only passed as an argument, never created on disk.
  void ExecGivesTheFolderBack_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("plain") << QByteArray("Faktury");
    QTest::newRow("blanks") << QByteArray("Faktury  na 2027 rok");
    QTest::newRow("Polish letters") << QByteArray("Żółte faktury źrebięcia");
    QTest::newRow("double quotes") << QByteArray("Faktury \"pilne\"");
    QTest::newRow("single quotes") << QByteArray("Faktury 'pilne' i it's");
    // In an Exec line % starts a field code, such as %f for a file, and %% stands for one percent
    // sign, so these must come back neither expanded nor halved.
    QTest::newRow("percent signs") << QByteArray("100% %f %u %% %");
    QTest::newRow("dollar signs") << QByteArray("$HOME ${HOME} $(date) $");
    QTest::newRow("backquotes") << QByteArray("`date` `");
    QTest::newRow("backslashes") << QByteArray("a\\b \\\\ \\n \\s \\");
    QTest::newRow("shell characters") << QByteArray("~a #b &c ;d |e <f >g *h ?i (j) [k] {l} !m");
    QTest::newRow("equals sign") << QByteArray("a=b");
    QTest::newRow("a tab and a line feed") << QByteArray("a\tb\nc\rd");
    QTest::newRow("everything") << QByteArray("Faktury \"ż\" 100% $HOME 'ą' \\ `x`");
  }

  void ExecGivesTheFolderBack() {
    QFETCH(QByteArray, name);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    // The program itself in a folder whose name needs quoting too.
    const QString recorder_folder = top.filePath("nagrywacz ż $x");
    QVERIFY(QDir().mkpath(recorder_folder));
    const QString recorder = recorder_folder + "/record";
    const QString record = top.filePath("arguments");
    // The script writes its own path and then each argument, ending each with a zero byte. No
    // argument can contain that byte, so the record shows exactly where each one ends, even with
    // blanks or line feeds inside.
    QVERIFY(WriteText(recorder, "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" >\"$KWOTOMAT_RECORD\"\n"));
    QVERIFY(
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const fs::path folder = fs::path(top.path().toStdString()) / name.toStdString();

    // AutostartExec() quotes the program and folder into the Exec value, and AutostartEntryText()
    // makes the whole entry of it.
    const std::string entry = AutostartEntryText(AutostartExec(recorder.toStdString(), folder));
    const QString entry_file = top.filePath("test.desktop");
    QVERIFY(WriteText(entry_file, QByteArray::fromStdString(entry)));

    QProcess validate;
    validate.start("desktop-file-validate", {entry_file});
    QVERIFY2(validate.waitForFinished(10000), "desktop-file-validate is missing");
    // Anything printed on standard output fails the row too, even with exit code 0.
    QVERIFY2(validate.exitCode() == 0 && validate.readAll().isEmpty(),
             qPrintable(validate.readAllStandardError()));

    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The record's path travels in the environment, so the arguments recorded are those of the
    // entry alone.
    environment.insert("KWOTOMAT_RECORD", record);
    launch.setProcessEnvironment(environment);
    launch.setWorkingDirectory("/");
    launch.start("gio", {"launch", entry_file});
    QVERIFY2(launch.waitForFinished(10000), "gio is missing");
    QCOMPARE(launch.exitCode(), 0);
    // gio can return before the launched program has written anything, so its own exit is not
    // enough to go by. The further wait lets the script finish writing once the file is no longer
    // empty.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 10000);
    QTest::qWait(100);
    // Exactly two items: the program's path and one --config-dir argument. A folder name split at
    // its blanks would show up as extra zero bytes.
    QByteArray expected = recorder.toUtf8() + '\0' +
                          "--config-dir=" + QByteArray::fromStdString(folder.native()) + '\0';
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
  }

  void NamesAnEntryCannotHoldAreRefused_data() {
    QTest::addColumn<QByteArray>("name");
    // The byte 0xff never occurs in UTF-8. The other rows hold control characters; tab, line feed
    // and carriage return are control characters too, but the test above expects them to be
    // carried.
    QTest::newRow("not UTF-8") << QByteArray("Faktury \xff\xfe");
    QTest::newRow("an escape character") << QByteArray("Faktury \x1b[31m");
    QTest::newRow("a bell") << QByteArray("Faktury \x07");
    QTest::newRow("a delete character") << QByteArray("Faktury \x7f");
  }

  void NamesAnEntryCannotHoldAreRefused() {
    QFETCH(QByteArray, name);
    const fs::path folder = fs::path("/tmp") / name.toStdString();
    // The same name is tried as the settings folder and then as the program, since either one ends
    // up in the Exec line.
    QVERIFY_THROWS_EXCEPTION(fs::filesystem_error,
                             (void)AutostartExec("/usr/bin/kwotomat", folder));
    QVERIFY_THROWS_EXCEPTION(fs::filesystem_error, (void)AutostartExec(folder, "/tmp"));
  }

  void ProgramIsNamedAsPathFindsIt() {
    // Links are resolved here, so that the full path compared below is the file's real one.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString name = QFileInfo(self).fileName();
    const QString folder = QFileInfo(self).path();
    QTemporaryDir other;
    QVERIFY(other.isValid());
    // A copy under the same name is a different file, which a lookup by name alone would mistake
    // for this program.
    QVERIFY(QFile::copy(self, other.filePath(name)));
    QVERIFY(QFile::setPermissions(other.filePath(name),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Puts PATH back on every way out, including the early return of a failed QCOMPARE.
    EnvironmentVariable path("PATH");

    // A folder that does not exist comes first and must be passed over; the program's own folder
    // is then the first to hold the name, so the bare name is enough.
    qputenv("PATH", ("/nonexistent:" + folder + ":/usr/bin").toUtf8());
    QCOMPARE(QString::fromStdString(AutostartProgram().native()), name);
    // Another program of that name found first, or none: the full path.
    qputenv("PATH", (other.path() + ':' + folder).toUtf8());
    QCOMPARE(QString::fromStdString(AutostartProgram().native()), self);
    qputenv("PATH", "/usr/bin:/bin");
    QCOMPARE(QString::fromStdString(AutostartProgram().native()), self);
    // A relative folder depends on where the desktop starts the program.
    QVERIFY(QDir::setCurrent(folder));
    qputenv("PATH", ".");
    QCOMPARE(QString::fromStdString(AutostartProgram().native()), self);
    qunsetenv("PATH");
    QCOMPARE(QString::fromStdString(AutostartProgram().native()), self);
  }

 private:
  // A short write counts as a failure. The file is closed on return, which the script needs: Linux
  // refuses to run a file that is still open for writing.
  static bool WriteText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
  }
};

}  // namespace
}  // namespace kwotomat

// Runs on a QCoreApplication, which is enough for QProcess and applicationFilePath(), so the test
// needs no display.
QTEST_GUILESS_MAIN(kwotomat::AutostartTest)
#include "autostart_test.moc"
