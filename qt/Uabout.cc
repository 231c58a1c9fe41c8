#include "qt/Uabout.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include "kwotomat/version.h"
#include "qt/controls.h"
#include "qt/utf8.h"
#include "window/texts.h"

namespace kwotomat {

namespace {

// A line of text in the picture's free corner, in the picture's grey, on no background.
void PlaceCaption(QLabel* picture, const char* name, const QRect& place, const QString& text) {
  auto* caption = Place<QLabel>(picture, name, place);
  caption->setText(text);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = caption->palette();
  palette.setColor(QPalette::WindowText, QColor(0x4a, 0x52, 0x62));
  caption->setPalette(palette);
}

}  // namespace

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
  // Drawn over the picture rather than in it, so that the version shown is the program's.
  PlaceCaption(image1, "lblVersion", Design(layout::kAboutVersion),
               Utf8(texts::kAboutPictureVersion) + Utf8(kVersion));
  PlaceCaption(image1, "lblAuthor", Design(layout::kAboutAuthor), Utf8(texts::kAuthor));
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
  CentreOnScreen(this, target, outer);
}

}  // namespace kwotomat
