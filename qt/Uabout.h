// The about window: a fixed picture, with the version and the author written over it, and an
// OK button, shown modally at the screen's centre.
#pragma once

#include <QDialog>
#include <QPushButton>

#include "window/layout.h"

namespace kwotomat {

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = layout::kAboutWidth;
  static constexpr int kClientHeight = layout::kAboutHeight;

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
