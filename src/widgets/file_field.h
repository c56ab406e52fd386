#pragma once
// A file field: the browse button opens a modal open-file picker; a dropped item gives its full path.

#include <vector>

#include "widgets/browse_field.h"
#include "widgets/dialogs.h"

namespace qm {

inline constexpr char kExeFilesFilter[] = "EXE-Files (*.EXE)";
inline constexpr char kAllFilesFilter[] = "All files (*.*)";

class FileField : public BrowseField {
    Q_OBJECT
  public:
    explicit FileField(QWidget* parent = nullptr);

    // The picker's type list; at first "EXE-Files (*.EXE)" (executable files) and "All files (*.*)"
    // (every file, with or without a dot), the first selected.
    void setFilters(std::vector<FileFilter> filters) { filters_ = std::move(filters); }
    const std::vector<FileFilter>& filters() const { return filters_; }

    // What the picker is asked: it starts in the folder of the current path when that folder exists,
    // with the current file name filled in.
    OpenFileRequest pickerRequest() const;

  public slots:
    void browse() override;

  protected:
    QString droppedText(const QString& path) const override { return path; }
    bool takesDropped(const QString& path) const override;

  private:
    std::vector<FileFilter> filters_;
};

}  // namespace qm
