#pragma once
// A status bar of one simple text panel.

#include <QColor>
#include <QString>
#include <QWidget>

namespace qm {

class StatusBar : public QWidget {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    void setBackgroundColor(const QColor& color);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

}  // namespace qm
