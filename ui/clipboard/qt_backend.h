// Qt's own clipboard as a backend: Windows (whose change notice reaches every program),
// Qt's offscreen platform, and Wayland desktops that offer no other way, where Qt hears
// of copies only while our window is active.
#pragma once

#include <QClipboard>

#include "ui/clipboard/backend.h"

namespace kwotomat {

class QtClipboardBackend : public ClipboardBackend {
  Q_OBJECT

 public:
  explicit QtClipboardBackend(QObject* parent = nullptr);

  void SetWatching(bool on) override;
  void Write(const QString& text) override;
  [[nodiscard]] int reads() const override { return reads_; }
  [[nodiscard]] bool FocusOnly() const override;
  [[nodiscard]] QString Name() const override { return QStringLiteral("qt"); }

 private:
  void DataChanged();
  void ReadSoon();
  void Read();

  QClipboard* clipboard_;
  bool watching_ = false;
  bool known_ = false;
  bool writing_ = false;
  bool read_queued_ = false;
  int reads_ = 0;
};

}  // namespace kwotomat
