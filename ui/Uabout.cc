/*
 * Builds a fixed-size modal dialog from child widgets at absolute pixel positions. The constructor
 * places the controls, connects the button to accept, then has FormCreate set the window's flags,
 * size and title.
 */
#include "ui/Uabout.h"

#include <QIcon>
#include <QPixmap>

namespace kwotomat {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  QFont window_font = font();
  window_font.setPixelSize(11);
  setFont(window_font);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(0, 0, kClientWidth, 7);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setGeometry(8, 10, 322, 128);

  // A child of the panel, so its position counts from the panel's corner: 2 pixels off each side
  // of 322 by 128 leaves 318 by 124.
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setGeometry(2, 2, 318, 124);
  Image1->setPixmap(QPixmap(":/images/about_picture.png"));

  btnOK = new QPushButton(QIcon(":/images/ok.png"), QStringLiteral("&OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setGeometry(338, 16, 75, 25);
  // Enter presses the default button; Esc rejects any QDialog, which also closes it.
  btnOK->setDefault(true);
  btnOK->setFocus();
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  FormCreate();
}

// Belongs before the first show: changing the flags hides a visible window, and modality set on
// one waits for the next show.
void TfrmAbout::FormCreate() {
  // A dialog border: fixed size, no minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);
  setWindowTitle(QStringLiteral("Autor"));
}

}  // namespace kwotomat
