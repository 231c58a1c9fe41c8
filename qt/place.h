// Placing a control in its parent at a fixed place and size, under its design name, so
// that window construction reads as a list of controls.
#pragma once

#include <QFrame>
#include <QGuiApplication>
#include <QLatin1String>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace kwotomat {

template <typename T>
T* Place(QWidget* parent, const char* name, const QRect& geometry) {
  auto* widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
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
