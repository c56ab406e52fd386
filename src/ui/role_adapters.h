/*
 * Lets the window logic work on Qt widgets through its own small interfaces, so that the logic
 * itself deals in std::string, bool and int. The adapters keep no state besides a plain pointer:
 * each question is answered from the widget at the time of the call. They don't own what they
 * point to, so a widget has to outlive its adapter. Text is converted between QString and UTF-8
 * std::string at this border.
 */
#pragma once
// The window logic's control interfaces and roles on Qt widgets.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/window_roles.h"
#include "widgets/colours.h"
#include "widgets/dialogs.h"
#include "window_logic/add_entry_dialog_logic.h"
#include "window_logic/controls.h"

namespace qm {

class QtTextField : public TextField {
  public:
    explicit QtTextField(QLineEdit* field) : field_(field) {}
    std::string text() const override { return field_->text().toStdString(); }
    void setText(const std::string& text) override { field_->setText(QString::fromStdString(text)); }
    bool enabled() const override { return field_->isEnabled(); }
    void setEnabled(bool enabled) override { field_->setEnabled(enabled); }
    // Changes only the background colour; whether the field is enabled is a separate matter. The
    // way back takes the base colour from the application's palette, so no earlier colour has to
    // be remembered, and a colour set on the field by other means is not brought back.
    void setGreyed(bool greyed) override {
        QPalette palette = field_->palette();
        palette.setColor(QPalette::Base,
                         greyed ? OffFieldGrey() : QApplication::palette().color(QPalette::Base));
        field_->setPalette(palette);
    }

  private:
    QLineEdit* field_;
};

class QtCheckBox : public CheckBox {
  public:
    explicit QtCheckBox(QCheckBox* box) : box_(box) {}
    bool checked() const override { return box_->isChecked(); }
    // Qt emits the box's toggled signal when this changes the state, so slots connected to that
    // signal run as they do for a click.
    void setChecked(bool checked) override { box_->setChecked(checked); }
    bool enabled() const override { return box_->isEnabled(); }
    void setEnabled(bool enabled) override { box_->setEnabled(enabled); }

  private:
    QCheckBox* box_;
};

class QtShown : public Shown {
  public:
    explicit QtShown(QWidget* widget) : widget_(widget) {}
    void setShown(bool shown) override { widget_->setVisible(shown); }
    // Asks for the widget's own hidden flag, not isVisible(), which is also false while a parent
    // is hidden. After setShown(true) on a control in a window not yet on screen, this gives true
    // where isVisible() would give false.
    bool shown() const override { return !widget_->isHidden(); }

  private:
    QWidget* widget_;
};

class QtTimer : public Timer {
  public:
    explicit QtTimer(QTimer* timer) : timer_(timer) {}
    // Uses the interval already set on the timer. On a running timer the interval begins anew.
    void start() override { timer_->start(); }
    void stop() override { timer_->stop(); }
    bool active() const override { return timer_->isActive(); }

  private:
    QTimer* timer_;
};

class QtFocus : public Focusable {
  public:
    explicit QtFocus(QWidget* widget) : widget_(widget) {}
    void setFocus() override { widget_->setFocus(); }

  private:
    QWidget* widget_;
};

class QtWindow : public Window {
  public:
    explicit QtWindow(QWidget* window) : window_(window) {}
    void show() override { window_->show(); }
    void hide() override { window_->hide(); }
    // Runs the window's closeEvent, which may refuse; the result is not passed on, so a caller
    // that needs to know asks visible() afterwards.
    void close() override { window_->close(); }
    bool visible() const override { return window_->isVisible(); }

  private:
    QWidget* window_;
};

// The error box, over `parent`.
class QtMessageBox : public MessageBox {
  public:
    explicit QtMessageBox(QWidget* parent) : parent_(parent) {}
    void showError(const std::string& text) override { ShowError(parent_, QString::fromStdString(text)); }

  private:
    QWidget* parent_;
};

// Where a picker starts: the folder given, else the user's documents folder.
inline QString StartFolderOrDocuments(const std::string& folder) {
    // An empty folder means that the caller has no preference.
    if (!folder.empty()) return QString::fromStdString(folder);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The add-entry dialog's pickers, over `parent`.
class QtFilePicker : public FilePicker {
  public:
    explicit QtFilePicker(QWidget* parent) : parent_(parent) {}
    std::vector<std::string> pickPdfs(const std::string& startFolder) override {
        OpenFileRequest request;
        request.startFolder = StartFolderOrDocuments(startFolder);
        request.filters = {{kPdfFilesType, FileFilter::Lists::Pdfs},
                           {kAllFilesType, FileFilter::Lists::Everything}};
        request.many = true;
        // Stays empty when the picker returns no files, so callers need no separate sign for a
        // cancelled choice.
        std::vector<std::string> chosen;
        for (const QString& file : PickOpenFiles(parent_, request)) chosen.push_back(file.toStdString());
        return chosen;
    }
    std::optional<std::string> pickFolder(const std::string& startFolder) override {
        const std::optional<QString> chosen = PickFolder(parent_, StartFolderOrDocuments(startFolder));
        // No choice is passed on as nullopt, which keeps it distinct from a chosen path.
        if (!chosen) return std::nullopt;
        return chosen->toStdString();
    }

  private:
    QWidget* parent_;
};

class QtEntryList : public EditableEntryList {
  public:
    explicit QtEntryList(QListWidget* list) : list_(list) {}
    int count() const override { return list_->count(); }
    std::string item(int index) const override {
        // QListWidget::item() gives null for a row outside the list, and the next line would
        // dereference it. With three entries, 0 to 2 pass while -1 and 3 throw.
        if (index < 0 || index >= list_->count()) throw ListIndexError(index);
        return list_->item(index)->text().toStdString();
    }
    // Qt keeps the current row and the selection apart, so a row can be current without being
    // selected. Only a current row that is also selected counts; otherwise the answer is -1.
    int selected() const override {
        const QListWidgetItem* current = list_->currentItem();
        return current && current->isSelected() ? list_->row(current) : -1;
    }
    void add(const std::string& entry) override { list_->addItem(QString::fromStdString(entry)); }
    // takeItem hands the item over to the caller, hence the delete; for a row outside the list it
    // gives null and nothing happens. Later rows move up: after removing row 1, the old row 2 is
    // row 1, so several rows are best removed from the highest down.
    void remove(int index) override { delete list_->takeItem(index); }
    void clear() override { list_->clear(); }
    void clearSelection() override {
        // Both steps are needed: the first leaves no current row, the second drops whatever
        // selection remains.
        list_->setCurrentRow(-1);
        list_->clearSelection();
    }

  private:
    QListWidget* list_;
};

}  // namespace qm
