// Placing a control in its parent at a fixed place and size, under its design name, so
// that window construction reads as a list of controls.
#pragma once

#include <QFrame>
#include <QLatin1String>
#include <QRect>
#include <QWidget>

namespace kwotomat {

template <typename T>
T* Place(QWidget* parent, const char* name, const QRect& geometry) {
  auto* widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
  return widget;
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
