#pragma once
// Builds a Qt window from its layout table: the window's name and title, and each control made in the
// table's order (which decides what lies on top), inside the parent the table gives, with its name,
// rectangle, caption, font, alignment and caption colour. What a control needs beyond that (ranges,
// pictures, palettes, drop and echo rules) the window sets itself.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "window_logic/window_layout.h"

class LayoutBuilder {
  public:
    // Gives `window` the table's object name and title.
    LayoutBuilder(QWidget* window, const qm::WindowLayout& layout);

    // Makes the table's next control, which must be the one named `name`, as a T.
    template <typename T>
    T* make(std::string_view name) {
        const qm::ControlLayout& control = next(name);
        QWidget* parent = parentOf(control);
        T* widget = nullptr;
        if constexpr (std::is_constructible_v<T, const QString&, QWidget*>) {
            widget = new T(Caption(control), parent);
        } else {
            if (!control.caption.empty()) throw std::logic_error("no caption to give " + std::string(name));
            widget = new T(parent);
        }
        place(widget, control);
        return widget;
    }

    // The picture the table gives the control, from the program's resources.
    QPixmap picture(std::string_view name) const;

    // Once every control of the table is made: the tab order the table gives.
    void finish() const;

    static QString Caption(const qm::ControlLayout& control);

  private:
    const qm::ControlLayout& next(std::string_view name);
    QWidget* parentOf(const qm::ControlLayout& control) const;
    void place(QWidget* widget, const qm::ControlLayout& control);

    QWidget* window_;
    const qm::WindowLayout& layout_;
    std::vector<QWidget*> made_;  // in the table's order
};

// The table's colours: the window's background, then each control's.
void ApplyLayoutColours(QWidget* window, const qm::WindowLayout& layout);

// The control of `window` named `name`; not one of another window that `window` owns. Null when none.
QWidget* FindControl(const QWidget* window, std::string_view name);
