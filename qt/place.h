// Placing a control in its parent at a fixed place and size, under its design name, so
// that window construction reads as a list of controls. Places and sizes are the design's
// pixels, grown in proportion where the user has chosen a larger font than the design's.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLatin1String>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "window/layout.h"

namespace kwotomat {

// A place of the design (window/layout.h), in Qt's terms.
[[nodiscard]] inline QRect Design(const layout::Rect& place) {
  return {place.left, place.top, place.width, place.height};
}

// How much larger than the design the windows are drawn: the application font against the
// one the layout was made for (9 points, Qt's own default, or 12 pixels), never below 1.
[[nodiscard]] inline double DesignScale() {
  constexpr double kDesignPoints = 9.0;
  constexpr double kDesignPixels = 12.0;
  const QFont font = QApplication::font();
  const double scale =
      font.pointSizeF() > 0 ? font.pointSizeF() / kDesignPoints : font.pixelSize() / kDesignPixels;
  return scale > 1.0 ? scale : 1.0;
}

// A length of the design, in pixels at the current scale.
[[nodiscard]] inline int Scaled(int design_pixels) { return qRound(design_pixels * DesignScale()); }

[[nodiscard]] inline QRect Scaled(const QRect& design) {
  return {Scaled(design.x()), Scaled(design.y()), Scaled(design.width()), Scaled(design.height())};
}

// The window font: the design's 11 pixels, at the current scale.
[[nodiscard]] inline QFont WindowFont(QFont font) {
  font.setPixelSize(Scaled(layout::kFontPixels));
  return font;
}

// The picture of `file` (with its @2x version beside it) at the size of `label` on its
// screen: QIcon takes the @2x picture on a doubled screen; at sizes between, the nearer
// larger picture is scaled down smoothly.
[[nodiscard]] inline QPixmap Picture(const QString& file, const QWidget* label) {
  const qreal ratio = label->devicePixelRatioF();
  QPixmap pixmap = QIcon(file).pixmap(label->size(), ratio);
  const QSize wanted = label->size() * ratio;
  if (pixmap.size() != wanted) {
    pixmap = pixmap.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
  }
  return pixmap;
}

// The button's 16-pixel glyph of `file` (with its @2x version beside it), at the current
// scale and sharp on the button's screen.
inline void SetGlyph(QAbstractButton* button, const QString& file) {
  const QSize size(Scaled(layout::kGlyphPixels), Scaled(layout::kGlyphPixels));
  button->setIconSize(size);
  QIcon icon(file);
  const qreal ratio = button->devicePixelRatioF();
  if (icon.pixmap(size, ratio).size() != size * ratio) {
    QPixmap exact = icon.pixmap(size * 2, ratio)
                        .scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    exact.setDevicePixelRatio(ratio);
    icon.addPixmap(exact);
  }
  button->setIcon(icon);
}

// `geometry` in the design's pixels.
template <typename T>
T* Place(QWidget* parent, const char* name, const QRect& geometry) {
  auto* widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(Scaled(geometry));
  return widget;
}

// Places the dialog `box` in the middle of `window` where that is shown, else of its screen.
// Qt centres a dialog over its parent even when the parent is not on the screen yet, which
// puts a box of the start in a corner.
inline void CentreOver(QWidget* box, const QWidget* window) {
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

// A thin sunken line along the top edge of `geometry`, as a separator.
inline QFrame* PlaceLine(QWidget* parent, const char* name, const QRect& geometry) {
  // A line frame centres its line in its height; this puts it at the top instead.
  auto* line = Place<QFrame>(parent, name, geometry.translated(0, 1 - geometry.height() / 2));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace kwotomat
