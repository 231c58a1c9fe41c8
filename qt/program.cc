// Program entry: the command line, one running program per user and display, then the
// application, the main window, the about window, and the loop.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <string_view>

#include "kwotomat/version.h"
#include "qt/UForm.h"
#include "qt/Uabout.h"
#include "qt/clipboard/desktop.h"
#include "qt/instance.h"
#include "qt/place.h"
#include "qt/utf8.h"

namespace {

constexpr std::string_view kHelp =
    "Użycie: kwotomat [--user-config]\n"
    "Okno, które zapisuje kwotę pieniędzy słownie, po polsku, i kopiuje ją do schowka.\n"
    "\n"
    "Ustawienia okna są w pliku kwotomat.ini w bieżącym katalogu.\n"
    "\n"
    "Opcje:\n"
    "      --user-config  najpierw przechodzi do katalogu ustawień użytkownika,\n"
    "                     $XDG_CONFIG_HOME/kwotomat (domyślnie ~/.config/kwotomat),\n"
    "                     i tworzy go, jeśli go brak; tak uruchamia program menu\n"
    "  -h, --help         wyświetla tę pomoc i kończy\n"
    "      --version      wyświetla wersję i kończy\n"
    "\n"
    "Program działa w jednym egzemplarzu na użytkownika i ekran: ponowne uruchomienie\n"
    "pokazuje okno, które już jest otwarte.\n";

// A second start waits this long in all for the running program to show its window, so
// that with the start of the program itself it is over within 2 s.
constexpr int kShowWaitMs = 1500;

constexpr int kExitUsage = 2;

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The folder the menu starts the program in, so that its settings file lands there and
// not in the home folder.
bool EnterUserConfigFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString folder = base + '/' + kwotomat::Utf8(kwotomat::kApplicationName);
  if (base.isEmpty() || !QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kwotomat"),
                    QStringLiteral("Nie można otworzyć katalogu ustawień\n%1").arg(folder),
                    QMessageBox::Ok);
    kwotomat::CentreOver(&box, nullptr);
    box.exec();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before the application object, so that these two need no display.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      Print(stdout, kHelp);
      return 0;
    }
    if (arg == "--version") {
      Print(stdout, "kwotomat ");
      Print(stdout, kwotomat::kVersion);
      Print(stdout, "\n");
      return 0;
    }
  }

  // Decided before the application object exists, which picks its platform from it.
  kwotomat::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName(kwotomat::Utf8(kwotomat::kApplicationName));
  QApplication::setApplicationVersion(kwotomat::Utf8(kwotomat::kVersion));
  // A Wayland task bar finds the menu entry, and so the icon, of a window by this name.
  QGuiApplication::setDesktopFileName(kwotomat::Utf8(kwotomat::kApplicationId));
  QApplication::setWindowIcon(
      QIcon::fromTheme(kwotomat::Utf8(kwotomat::kApplicationId), QIcon(":/images/icon.png")));

  // The application object has taken its own options (-platform, -style...) out.
  bool user_config = false;
  for (const QString& arg : QApplication::arguments().mid(1)) {
    if (arg == QLatin1String("--user-config")) {
      user_config = true;
    } else {
      std::fprintf(stderr, "kwotomat: nieznana opcja „%s”; kwotomat --help pokazuje opcje\n",
                   qUtf8Printable(arg));
      return kExitUsage;
    }
  }

  kwotomat::TfrmForm1* shown_window = nullptr;
  const QString instance_name = kwotomat::InstanceName();
  const kwotomat::InstanceFolderChoice folder = kwotomat::ChooseInstanceFolder(instance_name);
  if (folder.path.isEmpty()) {
    std::fprintf(stderr,
                 "kwotomat: brak prywatnego katalogu na blokadę (%s), więc program nie "
                 "sprawdza, czy już działa\n",
                 qUtf8Printable(folder.why_none));
  }
  kwotomat::SingleInstance instance(folder.path, instance_name);
  switch (instance.Take(kShowWaitMs)) {
    case kwotomat::SingleInstance::Claim::kOtherShown:
      return 0;
    case kwotomat::SingleInstance::Claim::kNoAnswer:
      std::fprintf(stderr, "%s\n",
                   qUtf8Printable(kwotomat::NoAnswerText(instance.found(), instance.HolderPid())));
      return 1;
    case kwotomat::SingleInstance::Claim::kUnavailable:
      if (!instance.WhyUnavailable().isEmpty()) {
        std::fprintf(stderr,
                     "kwotomat: nie można założyć blokady (%s), więc program nie sprawdza, "
                     "czy już działa\n",
                     qUtf8Printable(instance.WhyUnavailable()));
      }
      break;
    case kwotomat::SingleInstance::Claim::kFirst:
      break;
  }
  // Asked while the window is still being built, a message box of its start is shown.
  QObject::connect(&instance, &kwotomat::SingleInstance::ShowRequested, &application,
                   [&shown_window] { kwotomat::Present(shown_window); });

  if (user_config && !EnterUserConfigFolder()) return 1;

  kwotomat::TfrmForm1 frmForm1;
  kwotomat::TfrmAbout frmAbout(&frmForm1);
  frmForm1.SetAboutWindow(&frmAbout);

  frmForm1.show();
  shown_window = &frmForm1;
  return QApplication::exec();
}
