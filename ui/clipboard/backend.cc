#include "ui/clipboard/backend.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <cstdlib>

#include "ui/clipboard/qt_backend.h"
#if KWOTOMAT_NATIVE_CLIPBOARD
#include "ui/clipboard/wayland_backend.h"
#include "ui/clipboard/x11_backend.h"
#endif

namespace kwotomat {

QString ReadText(QByteArray bytes, bool latin1) {
  if (bytes.size() > kReadLimitBytes) bytes.truncate(kReadLimitBytes);
  if (latin1) return QString::fromLatin1(bytes);
  // Only a text at the limit may have been cut, here or by the reader that stopped there.
  if (bytes.size() == kReadLimitBytes) {
    // Back over at most three continuation bytes to the lead byte; drop its character
    // unless all of it is there.
    qsizetype lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 3 &&
           (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) {
      --lead;
    }
    if (lead > 0) {
      const auto first = static_cast<unsigned char>(bytes[lead - 1]);
      const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (lead - 1 + length > bytes.size()) bytes.truncate(lead - 1);
    }
  }
  return QString::fromUtf8(bytes);
}

bool IsSecretFormat(const QString& format) {
  return format.contains(QLatin1String(kWindowsExcludeFormat));
}

bool IsSecretHint(const QByteArray& value) { return value.trimmed() == "secret"; }

bool IsMarkedSecret(const QMimeData* data) {
  if (data == nullptr) return false;
  const QStringList formats = data->formats();
  for (const QString& format : formats) {
    if (IsSecretFormat(format)) return true;
  }
  return formats.contains(QLatin1String(kPasswordHintFormat)) &&
         IsSecretHint(data->data(QLatin1String(kPasswordHintFormat)));
}

std::unique_ptr<ClipboardBackend> MakeClipboardBackend(QObject* parent) {
#if KWOTOMAT_NATIVE_CLIPBOARD
  // Data-control sees every copy, whichever platform Qt runs on; on X11 (XWayland
  // included) our own connection keeps a hung owner off the GUI thread.
  if (WaylandDisplayNamed()) {
    if (auto wayland = MakeWaylandBackend(parent)) return wayland;
  }
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto x11 = MakeX11Backend(parent)) return x11;
  }
#endif
  return std::make_unique<QtClipboardBackend>(parent);
}

void ChooseQtPlatform() {
#if KWOTOMAT_NATIVE_CLIPBOARD
  if (std::getenv("QT_QPA_PLATFORM") != nullptr) return;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  if (ProbeWaylandClipboard() != WaylandClipboard::kFocusOnly) return;
  // Set for this process only, before Qt reads it.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
#endif
}

}  // namespace kwotomat
