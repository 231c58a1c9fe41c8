// Building the windows and their controls: each control placed in its parent at a fixed place
// and size, under its design name, so that window construction reads as a list of controls;
// the window font and the pictures at the screen's scale; and the windows brought to the
// front or centred. Places and sizes are the design's pixels, grown in proportion where the
// user has chosen a larger font than the design's.
#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QFrame>
#include <QLatin1String>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

#include "window/layout.h"

namespace kwotomat {

// A place of the design (window/layout.h), in Qt's terms.
[[nodiscard]] QRect Design(const layout::Rect& place);

// How much larger than the design the windows are drawn: the application font against the
// one the layout was made for (9 points, Qt's own default, or 12 pixels), never below 1.
[[nodiscard]] double DesignScale();

// A length of the design, in pixels at the current scale.
[[nodiscard]] int Scaled(int design_pixels);
[[nodiscard]] QRect Scaled(const QRect& design);

// The window font: the design's 11 pixels, at the current scale.
[[nodiscard]] QFont WindowFont(QFont font);

// The picture of `file` (with its @2x version beside it) at the size of `label` on its
// screen: QIcon takes the @2x picture on a doubled screen; at sizes between, the nearer
// larger picture is scaled down smoothly.
[[nodiscard]] QPixmap Picture(const QString& file, const QWidget* label);

// The button's 16-pixel glyph of `file` (with its @2x version beside it), at the current
// scale and sharp on the button's screen.
void SetGlyph(QAbstractButton* button, const QString& file);

// `geometry` in the design's pixels.
template <typename T>
T* Place(QWidget* parent, const char* name, const QRect& geometry) {
  auto* widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(Scaled(geometry));
  return widget;
}

// A thin sunken line along the top edge of `geometry`, as a separator.
QFrame* PlaceLine(QWidget* parent, const char* name, const QRect& geometry);

// Moves `window` so that a frame of size `outer` around it sits in the middle of `screen`
// (the primary screen if null), and gives the point its frame's corner was moved to.
QPoint CentreOnScreen(QWidget* window, const QScreen* screen, const QSize& outer);

// Places the dialog `box` in the middle of `window` where that is shown, else of its screen.
// Qt centres a dialog over its parent even when the parent is not on the screen yet, which
// puts a box of the start in a corner.
void CentreOver(QWidget* box, const QWidget* window);

// Brings `window` to the front, restored if it was minimised, and activates it; while a
// modal box is up, the box instead. `window` may be null (not built yet).
void Present(QWidget* window);

}  // namespace kwotomat
