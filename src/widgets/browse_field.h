#pragma once
// A path field whose text comes from a browse button at its right end, from a file or folder dropped onto
// it, or from the program; it cannot be typed into unless a kind allows it. The base of FolderField and
// FileField.

#include <QColor>
#include <QIcon>
#include <QLineEdit>
#include <QString>

class QToolButton;

namespace qm {

class BrowseField : public QLineEdit {
    Q_OBJECT
  public:
    explicit BrowseField(QWidget* parent = nullptr);

    QToolButton* button() const { return button_; }

    // The field's background in every state, enabled or not.
    void setBackgroundColor(const QColor& color);

  public slots:
    // What the browse button does: open the picker and take its answer.
    virtual void browse() = 0;

  protected:
    // The folder picture of the browse button: the style's closed or open folder (SP_DirIcon or
    // SP_DirOpenIcon).
    QIcon folderIcon(bool open) const;
    // The text that a dropped local path gives.
    virtual QString droppedText(const QString& path) const = 0;
    // Whether a dropped local path is taken at all.
    virtual bool takesDropped(const QString& /*path*/) const { return true; }

    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void placeButton();

    QToolButton* button_;
};

}  // namespace qm
