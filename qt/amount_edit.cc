#include "qt/amount_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <memory>

namespace kwotomat {

namespace {

// The entry's text as Qt's own menu words it, in Qt's translation, with its key where
// the desktop shows keys in context menus.
QString EntryText(const char* text, QKeySequence::StandardKey key) {
  QString entry = QCoreApplication::translate("QLineEdit", text);
  if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
      QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
    const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
    if (!keys.isEmpty()) entry += '\t' + keys;
  }
  return entry;
}

}  // namespace

void AmountEdit::Paste(Selection from) {
  if (isReadOnly()) return;
  if (paste_) {
    paste_(from);
  } else {
    insert(QGuiApplication::clipboard()->text(from == Selection::kPrimary ? QClipboard::Selection
                                                                          : QClipboard::Clipboard));
  }
}

void AmountEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Paste) {
    Paste(Selection::kClipboard);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void AmountEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Qt's own menu, but for the paste: it would ask the clipboard's owner whether there is
  // anything to paste before it opens. Ours offers the paste whenever the field takes one.
  const std::unique_ptr<QMenu> menu(new QMenu(this));
  const bool editable = !isReadOnly();
  const bool selected = hasSelectedText();
  const bool plain = echoMode() == QLineEdit::Normal;
  const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled,
                       const char* icon, auto handler) {
    QAction* action = menu->addAction(EntryText(text, key));
    action->setEnabled(enabled);
    action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  if (editable) {
    add("&Undo", QKeySequence::Undo, isUndoAvailable(), "edit-undo", &QLineEdit::undo);
    add("&Redo", QKeySequence::Redo, isRedoAvailable(), "edit-redo", &QLineEdit::redo);
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, selected && plain, "edit-cut", &QLineEdit::cut);
  }
  add("&Copy", QKeySequence::Copy, selected && plain, "edit-copy", &QLineEdit::copy);
  if (editable) {
    add("&Paste", QKeySequence::Paste, true, "edit-paste",
        [this] { Paste(Selection::kClipboard); });
    add("Delete", QKeySequence::UnknownKey, selected, "edit-delete", [this] { del(); });
  }
  if (!menu->isEmpty()) menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(),
      "edit-select-all", &QLineEdit::selectAll);
  menu->exec(event->globalPos());
}

void AmountEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the mouse selection where the desktop has one; released off
  // the field, it pastes nothing. Qt's own line edit would paste either way, waiting on
  // the owner.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    const QPoint at = event->position().toPoint();
    if (rect().contains(at)) {
      deselect();
      setCursorPosition(cursorPositionAt(at));
      Paste(Selection::kPrimary);
    }
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

}  // namespace kwotomat
