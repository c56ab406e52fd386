#pragma once
// Layout tests read the windows' own layout tables: one row for the window (its title and client size),
// then one per control of the table, each named for the control. A row's window or control is then read
// back from the real window in the same terms.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

#include <string_view>

#include "ui/layout_builder.h"
#include "ui_support.h"
#include "window_logic/window_layout.h"

namespace qm::testing {

inline QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Columns: name, parent (empty for the window), geometry (the window's: its client size at 0, 0), caption
// (the window's: its title), centred (the table centres the text on its rectangle).
inline void AddLayoutRows(const qm::WindowLayout& layout) {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("centred");
    const QString window = Utf8(layout.name);
    QTest::newRow(QByteArray(layout.name.data(), layout.name.size()).constData())
        << window << QString() << QRect(0, 0, layout.clientWidth, layout.clientHeight) << Utf8(layout.title)
        << false;
    for (const qm::ControlLayout& control : layout.controls) {
        const qm::Rect& r = control.rect;
        QTest::newRow(QByteArray(control.name.data(), control.name.size()).constData())
            << Utf8(control.name) << (control.parent.empty() ? window : Utf8(control.parent))
            << QRect(r.left, r.top, r.width, r.height) << Utf8(control.caption)
            << (control.alignment == qm::Alignment::Centre);
    }
}

// The row's widget in the real window: the window itself under its own name, or its control of that name.
inline QWidget* LaidOut(QWidget* window, const QString& name) {
    return name == window->objectName() ? window : FindControl(window, name.toStdString());
}

inline QString ParentName(const QWidget* widget) {
    return widget->isWindow() ? QString() : widget->parentWidget()->objectName();
}

inline QRect Placement(const QWidget* widget) {
    return widget->isWindow() ? QRect(QPoint(0, 0), widget->size()) : widget->geometry();
}

inline QString ShownCaption(const QWidget* widget) {
    return widget->isWindow() ? widget->windowTitle() : Caption(widget);
}

// Compares the current row with `window`: the widget is there, in its parent, at its place, with its caption.
inline void CompareWithLayoutRow(QWidget* window) {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QWidget* control = LaidOut(window, name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(ParentName(control), parent);
    QCOMPARE(Placement(control), geometry);
    QCOMPARE(ShownCaption(control), caption);
}

}  // namespace qm::testing
