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
#include <string>
#include <string_view>
#include <vector>

#include "kwotomat/version.h"
#include "qt/UForm.h"
#include "qt/Uabout.h"
#include "qt/clipboard/desktop.h"
#include "qt/controls.h"
#include "qt/instance.h"
#include "qt/instance_folder.h"
#include "qt/utf8.h"
#include "window/command_line.h"
#include "window/texts.h"

namespace {

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// Tells what the command line comes to, unless it is to run: the exit code, or -1.
int Tell(const kwotomat::CommandLine& command) {
  using Action = kwotomat::CommandLine::Action;
  if (command.action == Action::kRun) return -1;
  Print(command.action == Action::kTell ? stdout : stderr, command.text);
  return command.exit_code;
}

// Makes `folder` the current one, so that the settings file is the one kept there; says
// so in a message box where it cannot.
bool EnterSettingsFolder(const QString& folder) {
  if (!folder.isEmpty() && QDir::setCurrent(folder)) return true;
  QMessageBox box(QMessageBox::Critical, kwotomat::Utf8(kwotomat::texts::kMessageTitle),
                  kwotomat::Utf8(kwotomat::texts::kCannotEnterSettingsFolder) + '\n' + folder,
                  QMessageBox::Ok);
  kwotomat::CentreOver(&box, nullptr);
  box.exec();
  return false;
}

// The folder the menu starts the program in, made when missing, so that its settings file
// lands there and not in the home folder.
bool EnterUserConfigFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString folder =
      base.isEmpty() ? QString() : base + '/' + kwotomat::Utf8(kwotomat::kApplicationName);
  if (!folder.isEmpty()) QDir().mkpath(folder);
  return EnterSettingsFolder(folder);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The help and the version before the application object, so that they need no display;
  // the options of Qt's own (-platform, -style...) are refused only once it has taken them.
  const kwotomat::CommandLine early =
      kwotomat::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (early.action == kwotomat::CommandLine::Action::kTell) return Tell(early);

  // Decided before the application object exists, which picks its platform from it.
  kwotomat::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName(kwotomat::Utf8(kwotomat::kApplicationName));
  QApplication::setApplicationVersion(kwotomat::Utf8(kwotomat::kVersion));
  // A Wayland task bar finds the menu entry, and so the icon, of a window by this name.
  QGuiApplication::setDesktopFileName(kwotomat::Utf8(kwotomat::kApplicationId));
  QApplication::setWindowIcon(
      QIcon::fromTheme(kwotomat::Utf8(kwotomat::kApplicationId), QIcon(":/images/icon.png")));

  std::vector<std::string> args;
  for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
  const kwotomat::CommandLine command = kwotomat::ParseCommandLine(args);
  if (const int exit_code = Tell(command); exit_code >= 0) return exit_code;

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
  switch (instance.Take(kwotomat::kShowWaitMs)) {
    case kwotomat::SingleInstance::Claim::kOtherShown:
      return kwotomat::kExitSuccess;
    case kwotomat::SingleInstance::Claim::kNoAnswer:
      std::fprintf(
          stderr, "%s\n",
          qUtf8Printable(kwotomat::NoAnswerText(instance.findings(), instance.HolderPid())));
      return kwotomat::kExitFailure;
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

  if (command.user_config && !EnterUserConfigFolder()) return kwotomat::kExitFailure;
  if (!command.config_dir.empty() && !EnterSettingsFolder(kwotomat::Utf8(command.config_dir))) {
    return kwotomat::kExitFailure;
  }

  kwotomat::TfrmForm1 frmForm1;
  kwotomat::TfrmAbout frmAbout(&frmForm1);
  frmForm1.SetAboutWindow(&frmAbout);

  frmForm1.show();
  shown_window = &frmForm1;
  return QApplication::exec();
}
