// Qt's own clipboard as a transport: Windows (whose change notice reaches every program),
// Qt's offscreen platform, and Wayland desktops that offer no other way, where Qt hears
// of copies only while our window is active.
#pragma once

#include <QClipboard>
#include <QObject>
#include <optional>
#include <string>

#include "window/clipboard_watcher.h"

namespace kwotomat {

class QtTransport : public QObject, public ClipboardTransport {
  Q_OBJECT

 public:
  explicit QtTransport(QObject* parent = nullptr);

  // Qt hands over the content at once; the read is over when this returns. Its mark is
  // the number of changes Qt has told of so far.
  void StartRead(int read, Selection from) override;
  void CancelRead() override {}
  // Our words go to Qt in each format of OfferedFormats under its own name; Qt's platform
  // offers them to other programs as its desktop names them.
  void Put(const std::string& text, std::optional<ClipboardMark> unless_copied_since) override;
  [[nodiscard]] bool FocusOnly() const override;
  [[nodiscard]] std::string Name() const override { return "qt"; }

 private:
  void DataChanged();

  QClipboard* clipboard_;
  bool writing_ = false;
  // Other programs' changes Qt has told of.
  ClipboardMark changes_ = 0;
};

}  // namespace kwotomat
