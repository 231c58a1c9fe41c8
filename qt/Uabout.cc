#include "qt/Uabout.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "kwotomat/version.h"
#include "qt/controls.h"
#include "qt/utf8.h"
#include "window/texts.h"

namespace kwotomat {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setFont(WindowFont(font()));

  PlaceLine(this, "Bevel1", Design(layout::kAboutBevel1));
  auto* panel1 = Place<QFrame>(this, "Panel1", Design(layout::kAboutPanel1));
  auto* image1 = Place<QLabel>(panel1, "Image1", Design(layout::kAboutImage1));
  btnOK = Place<QPushButton>(this, "btnOK", Design(layout::kAboutBtnOK));

  panel1->setFrameShape(QFrame::Panel);
  panel1->setFrameShadow(QFrame::Sunken);
  image1->setPixmap(Picture(":/images/about_picture.png", image1));
  image1->setAccessibleName(Utf8(texts::kAboutPictureName));
  // A screen reader hears what the picture says to the eye.
  image1->setAccessibleDescription(Utf8(texts::kAboutPictureVersion) + Utf8(kVersion) + ". " +
                                   Utf8(texts::kAuthor) + ".");
  SetGlyph(btnOK, ":/images/ok.png");
  btnOK->setText(Utf8(texts::kOkCaption));
  // Enter presses the default button; Esc rejects any QDialog, which also closes it.
  btnOK->setDefault(true);
  btnOK->setFocus();
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  FormCreate();
}

void TfrmAbout::FormCreate() {
  // A dialog border: fixed size, no minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Scaled(kClientWidth), Scaled(kClientHeight));
  setModal(true);
  setWindowTitle(Utf8(texts::kAboutTitle));
}

void TfrmAbout::setVisible(bool visible) {
  // Placed before it shows: a dialog Qt has not seen moved would be centred on its parent.
  if (visible && !isVisible()) MoveToScreenCentre();
  QDialog::setVisible(visible);
}

void TfrmAbout::MoveToScreenCentre() {
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  const QScreen* target = owner != nullptr ? owner->screen() : screen();
  if (target == nullptr) return;
  // The window manager's frame is known only once a window is shown; the main window's
  // frame, which the same window manager drew, stands in for it.
  QSize outer = size();
  if (owner != nullptr && owner->isVisible()) {
    outer += owner->frameGeometry().size() - owner->geometry().size();
  }
  const QRect area = target->geometry();
  // move() places the frame's top-left corner.
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace kwotomat
