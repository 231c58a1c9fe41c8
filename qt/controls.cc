/*
 * Turns the design's places and lengths into pixels at the user's font size, and fits pictures to
 * the screen's pixel ratio. Every length goes through DesignScale(), which reads the application
 * font anew on each call, so a control placed before a font change keeps its old size. The
 * functions at the end move, centre and raise windows that already exist.
 */
#include "qt/controls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPoint>
#include <QScreen>

namespace kwotomat {

QRect Design(const layout::Rect& place) {
  return {place.left, place.top, place.width, place.height};
}

double DesignScale() {
  constexpr double kDesignPoints = 9.0;
  constexpr double kDesignPixels = 12.0;
  const QFont font = QApplication::font();
  // pointSizeF() is -1 for a font set in pixels, hence the second branch. A 12-point font gives 12
  // / 9 = 1.33.
  const double scale =
      font.pointSizeF() > 0 ? font.pointSizeF() / kDesignPoints : font.pixelSize() / kDesignPixels;
  return scale > 1.0 ? scale : 1.0;
}

int Scaled(int design_pixels) { return qRound(design_pixels * DesignScale()); }

// Each number is rounded by itself, so neighbours may overlap by a pixel: at 1.25, x 2 and width 2
// both become 3 and end at 6, while a neighbour at 4 starts at 5.
QRect Scaled(const QRect& design) {
  return {Scaled(design.x()), Scaled(design.y()), Scaled(design.width()), Scaled(design.height())};
}

QFont WindowFont(QFont font) {
  font.setPixelSize(Scaled(layout::kFontPixels));
  return font;
}

QPixmap Picture(const QString& file, const QWidget* label) {
  const qreal ratio = label->devicePixelRatioF();
  QPixmap pixmap = QIcon(file).pixmap(label->size(), ratio);
  const QSize wanted = label->size() * ratio;
  if (pixmap.size() != wanted) {
    pixmap = pixmap.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Without the ratio the enlarged pixmap would be drawn at its device pixels, too big for the
    // label.
    pixmap.setDevicePixelRatio(ratio);
  }
  return pixmap;
}

void SetGlyph(QAbstractButton* button, const QString& file) {
  const QSize size(Scaled(layout::kGlyphPixels), Scaled(layout::kGlyphPixels));
  button->setIconSize(size);
  QIcon icon(file);
  const qreal ratio = button->devicePixelRatioF();
  if (icon.pixmap(size, ratio).size() != size * ratio) {
    // Asking for twice the size makes the icon offer its larger picture, so that scaling goes down
    // where it can.
    QPixmap exact = icon.pixmap(size * 2, ratio)
                        .scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    exact.setDevicePixelRatio(ratio);
    icon.addPixmap(exact);
  }
  button->setIcon(icon);
}

// A height of 10 shifts the frame up by 4, which puts its middle 1 below the top edge.
QFrame* PlaceLine(QWidget* parent, const char* name, const QRect& geometry) {
  // A line frame centres its line in its height; this puts it at the top instead.
  auto* line = Place<QFrame>(parent, name, geometry.translated(0, 1 - geometry.height() / 2));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QPoint CentreOnScreen(QWidget* window, const QScreen* screen, const QSize& outer) {
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return window->pos();
  const QRect area = screen->geometry();
  // move() places the frame's top-left corner.
  const QPoint corner(area.x() + (area.width() - outer.width()) / 2,
                      area.y() + (area.height() - outer.height()) / 2);
  window->move(corner);
  return corner;
}

void CentreOver(QWidget* box, const QWidget* window) {
  box->adjustSize();
  QRect area;
  if (window != nullptr && window->isVisible()) {
    area = window->frameGeometry();
  } else {
    const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    area = screen->geometry();
  }
  // move() places the frame, which the window manager adds to the size; the box's own
  // size is the best known before it shows.
  box->move(area.center() - QPoint(box->width() / 2, box->height() / 2));
}

void Present(QWidget* window) {
  if (window != nullptr && window->isMinimized()) {
    // Clears only the minimised bit, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  }
  QWidget* target = QApplication::activeModalWidget();
  if (target == nullptr) target = window;
  if (target == nullptr || !target->isVisible()) return;
  target->raise();
  target->activateWindow();
}

}  // namespace kwotomat
