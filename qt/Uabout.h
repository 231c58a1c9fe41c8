// The about window: a fixed picture and an OK button, shown modally at the screen's centre.
#pragma once

#include <QDialog>
#include <QPushButton>

namespace kwotomat {

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 426;
  static constexpr int kClientHeight = 146;

  explicit TfrmAbout(QWidget* parent = nullptr);

  void setVisible(bool visible) override;

  // The picture ("Image1"), its frame ("Panel1") and the line above them ("Bevel1") are
  // decoration and are not kept.
  QPushButton* btnOK;

 private:
  void FormCreate();
  void MoveToScreenCentre();
};

}  // namespace kwotomat
