#include "qt/amount_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <string_view>

#include "window/clipboard_content.h"

namespace kwotomat {

void AmountEdit::PasteFirstLine() {
  InsertFirstLine(paste_source_ ? paste_source_() : QGuiApplication::clipboard()->text());
}

void AmountEdit::InsertFirstLine(const QString& text) {
  if (isReadOnly()) return;
  const std::string utf8 = text.toStdString();
  const std::string_view first = FirstLine(utf8);
  const QString line = QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size()));
  // As Qt's paste: nothing to insert and nothing selected leaves the field alone.
  if (line.isEmpty() && !hasSelectedText()) return;
  insert(line);
}

void AmountEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Paste) {
    PasteFirstLine();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void AmountEdit::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // Qt names its paste entry by nothing but its text, which ends in the paste key.
  const QString paste_key =
      '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (action->text().endsWith(paste_key)) {
      action->disconnect(this);
      connect(action, &QAction::triggered, this, &AmountEdit::PasteFirstLine);
    }
  }
  menu->exec(event->globalPos());
}

void AmountEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the mouse selection where the desktop has one.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() &&
      rect().contains(event->position().toPoint())) {
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    InsertFirstLine(clipboard->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

}  // namespace kwotomat
