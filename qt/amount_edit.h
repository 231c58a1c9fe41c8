// The amount field: a line edit whose pastes keep only the first line of the text, as a
// single-line field of the classic desktop does (Qt's own line edit drops the line breaks
// instead, which would join "100" and "200" into one amount), and never wait on the
// window's thread for the clipboard's owner: Qt's own paste, and its context menu, which
// asks the clipboard whether to offer a paste, wait up to 15 s for an owner that hangs.
#pragma once

#include <QLineEdit>
#include <functional>

#include "window/clipboard_watcher.h"

namespace kwotomat {

class AmountEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // Where Ctrl+V, Shift+Insert, the context menu's paste (the clipboard) and the middle
  // button (the mouse selection) go; the handler inserts the text when it comes.
  void SetPasteHandler(std::function<void(Selection)> handler) { paste_ = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Paste(Selection from);

  std::function<void(Selection)> paste_;
};

}  // namespace kwotomat
