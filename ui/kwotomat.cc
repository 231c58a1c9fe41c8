// Program entry: the application, the main window, then the about window, and the loop.
#include <QApplication>
#include <QIcon>

#include "ui/UForm.h"
#include "ui/Uabout.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  application.setWindowIcon(QIcon(":/images/icon.png"));

  kwotomat::TfrmForm1 frmForm1;
  kwotomat::TfrmAbout frmAbout(&frmForm1);
  frmForm1.SetAboutWindow(&frmAbout);

  frmForm1.show();
  return QApplication::exec();
}
