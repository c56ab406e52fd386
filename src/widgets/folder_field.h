#pragma once
// A folder field: the browse button opens the system's folder picker; a dropped folder is taken as it is,
// a dropped file gives its folder followed by "/".

#include "widgets/browse_field.h"

namespace qm {

class FolderField : public BrowseField {
    Q_OBJECT
  public:
    explicit FolderField(QWidget* parent = nullptr);

    // The folder the picker opens in: the field's folder when it exists, otherwise the root.
    QString startFolder() const;

  public slots:
    void browse() override;

  protected:
    QString droppedText(const QString& path) const override;
};

}  // namespace qm
