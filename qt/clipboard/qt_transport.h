// Qt's own clipboard as a transport: Windows (whose change notice reaches every program),
// Qt's offscreen platform, and Wayland desktops that offer no other way, where Qt hears
// of copies only while our window is active.
#pragma once

#include <QClipboard>
#include <QObject>
#include <string>

#include "window/clipboard_watcher.h"

namespace kwotomat {

class QtTransport : public QObject, public ClipboardTransport {
  Q_OBJECT

 public:
  explicit QtTransport(QObject* parent = nullptr);

  // Qt hands over the content at once; the read is over when this returns.
  void StartRead(int read, Selection from) override;
  void CancelRead() override {}
  void Put(const std::string& text, int replacing) override;
  [[nodiscard]] bool FocusOnly() const override;
  [[nodiscard]] std::string Name() const override { return "qt"; }

 private:
  void DataChanged();

  QClipboard* clipboard_;
  bool writing_ = false;
  // The last clipboard read, while no change has come since.
  int read_ = 0;
};

}  // namespace kwotomat
