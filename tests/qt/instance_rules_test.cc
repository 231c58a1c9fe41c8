// The single-instance guard's decisions, as values: which folder may hold the lock, what a
// connection's bytes come to, and what a second start says when it gets no answer.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "qt/instance.h"
#include "qt/instance_folder.h"

// Qt Test runs the private slots one after another. A slot with a twin ending in _data runs once
// for each row of the twin's table, fetches the row's columns by name, and compares the expected
// result with what the function under test returns. Most rows are made-up facts, so they need no
// files, sockets or second process. Two of the pairs build real folders in a fresh temporary
// directory for each row, and one of these also changes environment variables of the whole
// process. The declarations below let the program's own types serve as table columns.
Q_DECLARE_METATYPE(kwotomat::FolderFacts)
Q_DECLARE_METATYPE(kwotomat::FolderFit)
Q_DECLARE_METATYPE(kwotomat::Request)

namespace kwotomat {
namespace {

// The user the made-up folders are judged for. It is fixed, so the rows come out the same whoever
// runs the test, and it must differ from 0 and 4242, which the rows use as other owners.
constexpr uid_t kUs = 1000;

// Facts of a real folder that exists, so that a row varies only owner and mode. The link and file
// rows start from it and then change single flags.
FolderFacts Folder(uid_t owner, mode_t mode) {
  return {.exists = true, .is_symlink = false, .is_folder = true, .owner = owner, .mode = mode};
}

class InstanceRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void JudgesFolders_data() {
    QTest::addColumn<FolderFacts>("facts");
    QTest::addColumn<FolderFit>("fit");
    QTest::newRow("ours, 0700") << Folder(kUs, 0700) << FolderFit::kFit;
    // Bits above the nine permission bits may be set: 01700 still has the permissions 0700.
    QTest::newRow("ours, 0700 and the sticky bit") << Folder(kUs, 01700) << FolderFit::kFit;
    QTest::newRow("another user's, 0700") << Folder(4242, 0700) << FolderFit::kNotOurs;
    // Root gets no exception: its folder counts as another user's, just like that of 4242.
    QTest::newRow("root's, 0700") << Folder(0, 0700) << FolderFit::kNotOurs;
    QTest::newRow("ours, open to the group") << Folder(kUs, 0770) << FolderFit::kWrongMode;
    QTest::newRow("ours, open to all") << Folder(kUs, 0777) << FolderFit::kWrongMode;
    QTest::newRow("ours, readable by all") << Folder(kUs, 0755) << FolderFit::kWrongMode;
    // The mode has to be 0700 itself, not merely no wider: 0500 keeps others out too and is still
    // refused.
    QTest::newRow("ours, not writable") << Folder(kUs, 0500) << FolderFit::kWrongMode;
    // Both owner and mode are wrong here, and the expected answer names the owner, so ownership
    // has to be judged before the mode.
    QTest::newRow("the shared /tmp") << Folder(0, 01777) << FolderFit::kNotOurs;
    // Mode 0777 and not a folder: the facts would also suit kWrongMode and kNotFolder, so this row
    // holds only while the link is judged first.
    FolderFacts link = Folder(kUs, 0777);
    link.is_symlink = true;
    link.is_folder = false;
    QTest::newRow("a link of ours") << link << FolderFit::kSymlink;
    // Owner and mode are right, which leaves the kind of file as the one reason to refuse it.
    FolderFacts file = Folder(kUs, 0700);
    file.is_folder = false;
    QTest::newRow("a file") << file << FolderFit::kNotFolder;
    // Facts left at their defaults stand for a path where nothing was found.
    QTest::newRow("nothing") << FolderFacts{} << FolderFit::kMissing;
  }
  void JudgesFolders() {
    QFETCH(FolderFacts, facts);
    QFETCH(FolderFit, fit);
    QCOMPARE(JudgeFolder(facts, kUs), fit);
  }

  // On real files: a link is judged as a link, even one to a fit folder.
  void LooksAtFoldersWithoutFollowingLinks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<FolderFit>("fit");
    QTest::newRow("private folder") << "private" << FolderFit::kFit;
    QTest::newRow("open folder") << "open" << FolderFit::kWrongMode;
    QTest::newRow("link to the private folder") << "link" << FolderFit::kSymlink;
    QTest::newRow("file") << "file" << FolderFit::kNotFolder;
    QTest::newRow("missing") << "missing" << FolderFit::kMissing;
  }
  // All the entries are made anew for every row, though only the one named by the row is judged.
  void LooksAtFoldersWithoutFollowingLinks() {
    QFETCH(QString, name);
    QFETCH(FolderFit, fit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto path = [&dir](const char* leaf) { return QFile::encodeName(dir.filePath(leaf)); };
    QCOMPARE(::mkdir(path("private").constData(), 0700), 0);
    // The umask takes bits off the mode given to mkdir, while chmod sets it exactly. With a umask
    // of 022, asking mkdir for 0777 would give 0755.
    QCOMPARE(::chmod(path("private").constData(), 0700), 0);
    QCOMPARE(::mkdir(path("open").constData(), 0700), 0);
    QCOMPARE(::chmod(path("open").constData(), 0777), 0);
    QCOMPARE(::symlink(path("private").constData(), path("link").constData()), 0);
    QFile file(dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The real user id, not kUs: these files belong to whoever runs the test.
    QCOMPARE(JudgeFolder(LookAtFolder(dir.filePath(name)), ::geteuid()), fit);
  }

  void SaysWhyAFolderIsNotFit() {
    QSet<QString> texts;
    // The set drops duplicates, so five texts at the end mean that no two reasons read the same.
    // kFit is left out, being no reason to refuse.
    for (const FolderFit fit : {FolderFit::kMissing, FolderFit::kSymlink, FolderFit::kNotFolder,
                                FolderFit::kNotOurs, FolderFit::kWrongMode}) {
      // The same facts go in each time, so a difference between texts can come only from the
      // verdict.
      texts.insert(FolderFitText(fit, Folder(4242, 0755)));
    }
    QCOMPARE(texts.size(), 5);
    // The two verdicts that rest on a value must quote it: the owner in decimal, the mode as four
    // octal digits.
    QCOMPARE(FolderFitText(FolderFit::kNotOurs, Folder(4242, 0700)),
             QStringLiteral("należy do innego użytkownika (UID 4242)"));
    QCOMPARE(FolderFitText(FolderFit::kWrongMode, Folder(kUs, 0755)),
             QStringLiteral("ma uprawnienia 0755, a nie 0700"));
  }

  // Where the lock goes as the environment names folders: where the socket's path fits its
  // address before where it does not, never at the root for want of a temporary folder, and
  // in the user's cache folder also when that is a link of the user's.
  void ChoosesAFolderThatHoldsTheSocket_data() {
    QTest::addColumn<QString>("runtime");    // "long": a fit folder with a very long path
    QTest::addColumn<QString>("temporary");  // "ok" or "missing"
    QTest::addColumn<QString>("cache");      // "folder", "link" (to a folder), "long" or "file"
    QTest::addColumn<QString>("chosen");     // "temporary", "cache" or "" (none)
    QTest::newRow("runtime folder too long for the socket") << "long"
                                                            << "ok"
                                                            << "folder"
                                                            << "temporary";
    QTest::newRow("TMPDIR names no folder") << ""
                                            << "missing"
                                            << "folder"
                                            << "cache";
    QTest::newRow("cache folder is a link") << ""
                                            << "missing"
                                            << "link"
                                            << "cache";
    // Reached through the folder's descriptor, not left unguarded.
    QTest::newRow("cache folder too long for the socket, and no other") << ""
                                                                        << "missing"
                                                                        << "long"
                                                                        << "cache";
    QTest::newRow("no folder at all") << ""
                                      << "missing"
                                      << "file"
                                      << "";
  }
  // Builds every folder a row may name, points the three variables at those of the row, and asks
  // for a choice. The expected path is worked out here independently, from the same host name and
  // user id.
  void ChoosesAFolderThatHoldsTheSocket() {
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(QString, cache);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto make = [&dir](const QString& leaf) {
      const QByteArray path = QFile::encodeName(dir.filePath(leaf));
      return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0700) == 0;
    };
    // Short enough for a single file name, yet together with the temporary directory in front of
    // it already longer than the 107 bytes a socket address can hold.
    const QString long_folder = QString(100, QLatin1Char('l'));
    QVERIFY(make(long_folder) && make("tmp") && make("real-cache"));
    QCOMPARE(::symlink(QFile::encodeName(dir.filePath("real-cache")).constData(),
                       QFile::encodeName(dir.filePath("link")).constData()),
             0);
    QFile file(dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // "link" and "file" are themselves names in the directory; only "folder" and "long" need
    // translating.
    const QString cache_path = dir.filePath(cache == "folder" ? "real-cache"
                                            : cache == "long" ? long_folder
                                                              : cache);
    const QByteArray saved_runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray saved_temporary = qgetenv("TMPDIR");
    const QByteArray saved_cache = qgetenv("XDG_CACHE_HOME");
    if (runtime == "long") {
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(long_folder)));
    } else {
      qunsetenv("XDG_RUNTIME_DIR");
    }
    // Nothing called "missing" is ever made, so that row's TMPDIR names a path that does not
    // exist.
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(temporary == "ok" ? "tmp" : "missing")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_path));
    const QString name = QStringLiteral("kwotomat-rules-test");
    const InstanceFolderChoice choice = ChooseInstanceFolder(name);
    // Done before the first comparison, because a failing QCOMPARE leaves the slot at once and the
    // later slots would then run with this row's folders in their environment.
    qputenv("XDG_RUNTIME_DIR", saved_runtime);
    qputenv("TMPDIR", saved_temporary);
    qputenv("XDG_CACHE_HOME", saved_cache);

    QString host = QSysInfo::machineHostName();
    // Characters other than ASCII letters, digits, "_", "." and "-" become "_", so a host "my
    // host" is expected as "my_host".
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QString expected;
    if (chosen == "temporary") {
      // The temporary folder is expected with its links resolved, since the system's own temporary
      // path may lead through one.
      expected = QDir(dir.filePath("tmp")).canonicalPath() +
                 QStringLiteral("/kwotomat-%1").arg(::geteuid());
    } else if (chosen == "cache") {
      // Not resolved, unlike the temporary folder: in the link row the path must run through
      // "link", not "real-cache".
      expected = cache_path + QStringLiteral("/pl.kwotomat.Kwotomat-runtime-") + host;
    }
    // When the row expects no folder, expected is still empty here and the chosen path must be
    // empty as well.
    QCOMPARE(choice.path, expected);
    if (chosen.isEmpty()) {
      QVERIFY2(choice.why_none.contains(QStringLiteral("brak katalogu tymczasowego")),
               qUtf8Printable(choice.why_none));
    }
  }

  // A socket whose path is too long for an address is reached through its folder's
  // descriptor, and only where that fits.
  void AddressesASocket_data() {
    // 106 bytes; with "/k.socket" the path comes to 115, over the limit of 107, while
    // "/proc/self/fd/7/k.socket" takes only 24.
    const QString long_folder = QStringLiteral("/home/") + QString(100, QLatin1Char('u'));
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("address");
    QTest::newRow("a short path") << "/run/user/1000/k.socket" << 7 << "/run/user/1000/k.socket";
    // -1 stands for no descriptor, which matters only once the path is too long.
    QTest::newRow("a short path, no descriptor") << "/run/k.socket" << -1 << "/run/k.socket";
    QTest::newRow("a long path") << long_folder + "/k.socket" << 7 << "/proc/self/fd/7/k.socket";
    QTest::newRow("a long path, no descriptor") << long_folder + "/k.socket" << -1 << "";
    // The detour does not help here: "/proc/self/fd/7/" is 16 bytes and the name 100, together
    // 116. The empty address means the socket cannot be reached.
    QTest::newRow("a name too long by itself")
        << long_folder + '/' + QString(100, QLatin1Char('n')) << 7 << "";
    // sun_path holds 107 bytes and the end of the string.
    QTest::newRow("107 bytes") << '/' + QString(106, QLatin1Char('p')) << -1
                               << '/' + QString(106, QLatin1Char('p'));
    QTest::newRow("108 bytes") << '/' + QString(107, QLatin1Char('p')) << -1 << "";
  }
  void AddressesASocket() {
    QFETCH(QString, path);
    QFETCH(int, folder);
    QFETCH(QString, address);
    QCOMPARE(SocketAddress(path, folder), address);
  }

  // Which served connection a new one closes, by the peers' process ids in the order they
  // came, with four served at most.
  void ClosesConnectionsFairly_data() {
    QTest::addColumn<QList<qint64>>("served");
    QTest::addColumn<qint64>("peer");
    // An index into served, where 0 is the oldest connection, or -1 to close none.
    QTest::addColumn<qsizetype>("closed");
    QTest::newRow("none served") << QList<qint64>{} << qint64{10} << qsizetype{-1};
    QTest::newRow("room, other processes") << QList<qint64>{10, 11} << qint64{12} << qsizetype{-1};
    // A process gets one connection: its earlier one is closed even though there is room for more.
    QTest::newRow("the same process again") << QList<qint64>{10, 11} << qint64{11} << qsizetype{1};
    // The peer's own connection, at index 2, goes before the oldest, so a process that connects
    // again does not push out another.
    QTest::newRow("the same process, all served")
        << QList<qint64>{10, 11, 12, 13} << qint64{12} << qsizetype{2};
    QTest::newRow("all served: the oldest")
        << QList<qint64>{10, 11, 12, 13} << qint64{14} << qsizetype{0};
    // Process id 0 means unknown. The 0 already served may be some other process, so it is no
    // match, and with room left nothing is closed.
    QTest::newRow("unknown processes are not the same")
        << QList<qint64>{0, 11} << qint64{0} << qsizetype{-1};
    QTest::newRow("unknown, all served") << QList<qint64>{0, 0, 0, 0} << qint64{0} << qsizetype{0};
  }
  void ClosesConnectionsFairly() {
    QFETCH(QList<qint64>, served);
    QFETCH(qint64, peer);
    QFETCH(qsizetype, closed);
    QCOMPARE(ConnectionToClose(served, peer, 4), closed);
  }

  void JudgesRequests_data() {
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<Request>("request");
    QTest::newRow("nothing yet") << QByteArray() << Request::kIncomplete;
    QTest::newRow("half a request") << QByteArray("sho") << Request::kIncomplete;
    QTest::newRow("the request") << QByteArray("show\n") << Request::kShow;
    // The first line decides; whatever follows it is ignored.
    QTest::newRow("the request and more") << QByteArray("show\nshow\nxx") << Request::kShow;
    QTest::newRow("another line") << QByteArray("hello\n") << Request::kRefused;
    QTest::newRow("an empty line") << QByteArray("\n") << Request::kRefused;
    // The line has to be exactly "show": the CR counts as part of it.
    QTest::newRow("a CR LF line") << QByteArray("show\r\n") << Request::kRefused;
    QTest::newRow("capitals") << QByteArray("SHOW\n") << Request::kRefused;
    // Without a line end, 63 bytes may still grow into a request, but at 64 the waiting ends with
    // a refusal.
    QTest::newRow("just short of the cap") << QByteArray(63, 'x') << Request::kIncomplete;
    QTest::newRow("the cap without a line end") << QByteArray(64, 'x') << Request::kRefused;
    // A later valid line does not rescue a bad first one.
    QTest::newRow("a long line") << QByteArray(100, 'x') + "\nshow\n" << Request::kRefused;
    // Zero bytes count towards the cap like any others; they do not end the data as they would a C
    // string.
    QTest::newRow("bytes of zero") << QByteArray(64, '\0') << Request::kRefused;
  }
  void JudgesRequests() {
    QFETCH(QByteArray, received);
    QFETCH(Request, request);
    QCOMPARE(JudgeRequest(received), request);
  }

  void SaysWhatASecondStartFound() {
    using Found = SingleInstance::Found;
    QSet<QString> texts;
    for (const QList<Found>& findings : QList<QList<Found>>{{},
                                                            {Found::kNoSocket},
                                                            {Found::kNotAccepted},
                                                            {Found::kNoAnswer},
                                                            {Found::kWrongAnswer}}) {
      // With 0 for the process id the text leaves out the "(proces …)" part. Having found nothing
      // must still give a text of its own, hence the empty list among the five.
      const QString text = NoAnswerText(findings, 0);
      QVERIFY2(text.startsWith(QStringLiteral("kwotomat: program już działa, ale nie odpowiada")),
               qUtf8Printable(text));
      texts.insert(text);
    }
    QCOMPARE(texts.size(), 5);
    QCOMPARE(NoAnswerText({Found::kNoSocket}, 1234),
             QStringLiteral("kwotomat: program już działa (proces 1234), ale nie odpowiada: "
                            "nie ma jego gniazda"));
    // Each finding, in the order found: the last is not always the telling one.
    QCOMPARE(NoAnswerText({Found::kWrongAnswer, Found::kNoAnswer}, 1234),
             QStringLiteral("kwotomat: program już działa (proces 1234), ale nie odpowiada: "
                            "jego gniazdo odpowiada czymś, co nie jest tym programem; "
                            "nie pokazał okna na czas"));
  }

  // No folder, no guard: never a lock at the root of the file system.
  void RunsUnguardedWithoutAFolder() {
    SingleInstance instance(QString(), QStringLiteral("kwotomat-rules-test"));
    QCOMPARE(instance.Take(0), SingleInstance::Claim::kUnavailable);
    // The path that an empty folder, a slash and the lock's name would make if simply joined.
    QVERIFY(!QFile::exists(QStringLiteral("/kwotomat-rules-test.lock")));
  }
};

}  // namespace
}  // namespace kwotomat

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(kwotomat::InstanceRulesTest)
#include "instance_rules_test.moc"
