// The about window: a fixed picture and an OK button, shown modally.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kwotomat {

class TfrmAbout : public QDialog {
 public:
  static constexpr int kClientWidth = 426;
  static constexpr int kClientHeight = 146;

  explicit TfrmAbout(QWidget* parent = nullptr);

  QFrame* Bevel1;
  QFrame* Panel1;
  QLabel* Image1;
  QPushButton* btnOK;

  void FormCreate();
};

}  // namespace kwotomat
