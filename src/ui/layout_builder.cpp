/*
 * Turns a layout table into live widgets. Each make() call asks next() for the table row whose
 * index is the number of widgets made so far, finds the parent among those already made, and hands
 * the new widget to place(). So made_[i] and layout_.controls[i] stand for the same control, and
 * parentOf() and finish() rely on that pairing. ApplyLayoutColours works afterwards, finding
 * widgets by the object names that place() gave them. Code and table that disagree end in a
 * std::logic_error.
 */
#include "ui/layout_builder.h"

#include <QLabel>

#include <algorithm>
#include <utility>

#include "widgets/colours.h"
#include "widgets/flat_button.h"

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

LayoutBuilder::LayoutBuilder(QWidget* window, const qm::WindowLayout& layout)
    : window_(window), layout_(layout) {
    window_->setObjectName(Text(layout_.name));
    window_->setWindowTitle(Text(layout_.title));
}

QString LayoutBuilder::Caption(const qm::ControlLayout& control) {
    return Text(control.caption);
}

QPixmap LayoutBuilder::picture(std::string_view name) const {
    return QPixmap(QStringLiteral(":/") + Text(layout_.control(name).picture));
}

const qm::ControlLayout& LayoutBuilder::next(std::string_view name) {
    const std::size_t index = made_.size();
    // The size is tested first, so that asking for one control too many throws instead of reading
    // past the table.
    if (index >= layout_.controls.size() || layout_.controls[index].name != name) {
        throw std::logic_error(std::string(layout_.name) + ": " + std::string(name) +
                               " is not the next control of the layout");
    }
    return layout_.controls[index];
}

QWidget* LayoutBuilder::parentOf(const qm::ControlLayout& control) const {
    if (control.parent.empty()) return window_;
    for (std::size_t i = 0; i < made_.size(); ++i) {
        if (layout_.controls[i].name == control.parent) return made_[i];
    }
    throw std::logic_error(std::string(control.name) + " comes before its parent " +
                           std::string(control.parent));
}

void LayoutBuilder::place(QWidget* widget, const qm::ControlLayout& control) {
    made_.push_back(widget);
    widget->setObjectName(Text(control.name));
    if (control.bold) {
        // Starts from the window's font, so that the bold control keeps its face and size. A
        // window with a font of its own must set it before making its controls.
        QFont bold = window_->font();
        bold.setBold(true);
        widget->setFont(bold);
    }
    const bool centred = control.alignment == qm::Alignment::Centre;
    const qm::Rect& r = control.rect;
    if (control.kind == qm::ControlKind::ShadowLabel) {
        // As large as its text: only its place comes from the table.
        widget->move(centred ? r.left + (r.width - widget->width()) / 2 : r.left, r.top);
    } else {
        widget->setGeometry(r.left, r.top, r.width, r.height);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (control.textColour) {
        auto* button = qobject_cast<qm::FlatButton*>(widget);
        if (!button) throw std::logic_error(std::string(control.name) + " has no caption colour to set");
        button->setCaptionColor(qm::WindowsColor(*control.textColour));
    }
}

void LayoutBuilder::finish() const {
    if (made_.size() != layout_.controls.size()) {
        throw std::logic_error(std::string(layout_.name) + ": not every control of the layout is made");
    }
    // A negative tab order leaves a control out. With orders 2, -1, 0 and 1 for A, B, C and D, the
    // sorted list is C, D, A, and the loop links C to D, then D to A.
    std::vector<std::pair<int, QWidget*>> order;
    for (std::size_t i = 0; i < made_.size(); ++i) {
        if (layout_.controls[i].tabOrder >= 0) order.emplace_back(layout_.controls[i].tabOrder, made_[i]);
    }
    std::sort(order.begin(), order.end());
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

void ApplyLayoutColours(QWidget* window, const qm::WindowLayout& layout) {
    if (layout.colour) qm::SetWindowColor(window, qm::WindowsColor(*layout.colour));
    for (const qm::ControlLayout& control : layout.controls) {
        if (!control.colour) continue;
        QWidget* widget = FindControl(window, control.name);
        if (!widget)
            throw std::logic_error(std::string(layout.name) + " has no control " + std::string(control.name));
        qm::SetWindowColor(widget, qm::WindowsColor(*control.colour));
    }
}

QWidget* FindControl(const QWidget* window, std::string_view name) {
    // findChildren also goes down into windows that this one owns; the comparison with window()
    // drops what it finds there.
    for (QWidget* widget : window->findChildren<QWidget*>(Text(name))) {
        if (widget->window() == window) return widget;
    }
    return nullptr;
}
