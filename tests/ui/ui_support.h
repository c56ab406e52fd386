#pragma once
// What the window tests share: a control's caption as the user reads it, and drops from the file manager.

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include "widgets/flat_button.h"

namespace qm::testing {

// The text a control shows as its caption, "&" markers included; empty for a control without one.
inline QString Caption(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    if (const auto* flat = qobject_cast<const qm::FlatButton*>(control)) return flat->text();
    return {};
}

// Drags `urls` over the shown window that holds `target`, to the middle of `target`, and drops them there:
// the window system's own way in, so that Qt picks the drop target as it does for a drag from the file
// manager. Returns whether the drop was accepted (a refused drag is not dropped).
inline bool DropUrls(QWidget* target, const QList<QUrl>& urls) {
    QWidget* window = target->window();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || !window->isVisible()) return false;
    const QPoint at = target->mapTo(window, target->rect().center());
    QMimeData data;
    data.setUrls(urls);
    const QPlatformDragQtResponse over =
        QWindowSystemInterface::handleDrag(handle, &data, at, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier);
    if (!over.isAccepted()) {
        // The drag leaves again.
        QWindowSystemInterface::handleDrag(handle, nullptr, QPoint(), Qt::IgnoreAction, Qt::NoButton,
                                           Qt::NoModifier);
        return false;
    }
    return QWindowSystemInterface::handleDrop(handle, &data, at, Qt::CopyAction, Qt::LeftButton,
                                              Qt::NoModifier)
        .isAccepted();
}

inline bool DropFiles(QWidget* target, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    return DropUrls(target, urls);
}

}  // namespace qm::testing
