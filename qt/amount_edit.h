// The amount field: a line edit whose pastes keep only the first line of the text, as a
// single-line field of the classic desktop does. Qt's own line edit drops the line breaks
// instead, which would join "100" and "200" into one amount.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

namespace kwotomat {

class AmountEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // Where Ctrl+V, Shift+Insert and the context menu's paste take their text from; Qt's
  // clipboard until set.
  void SetPasteSource(std::function<QString()> source) { paste_source_ = std::move(source); }

  // Inserts the first line of the paste source's text at the cursor, within the limit.
  void PasteFirstLine();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void InsertFirstLine(const QString& text);

  std::function<QString()> paste_source_;
};

}  // namespace kwotomat
