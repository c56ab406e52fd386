#pragma once
// The user's choices that steer a conversion, as a view of the controls' current values. There is no
// copy: every read is of the control at that moment, so a change made during a conversion applies to
// what reads it later.

#include <string>

namespace qm {

class ConversionSettings {
  public:
    virtual ~ConversionSettings() = default;

    // Main window.
    virtual std::string edtStart() const = 0;
    virtual std::string edtEnd() const = 0;
    virtual bool chkComplex() const = 0;
    virtual bool chkFrames() const = 0;
    virtual bool chkImages() const = 0;
    virtual bool chkHidden() const = 0;
    virtual bool chkPdfLinks() const = 0;
    virtual bool chkMerge() const = 0;
    virtual bool chkZoom() const = 0;
    virtual std::string edtZoom() const = 0;
    virtual bool chkEnc() const = 0;
    virtual std::string edtEnc() const = 0;
    virtual bool chkXML() const = 0;
    virtual bool chkGSDevice() const = 0;
    virtual std::string edtGSDevice() const = 0;
    virtual bool chkOutPath() const = 0;
    virtual std::string edtOutDir() const = 0;
    virtual bool chkSubDirs() const = 0;
    virtual bool chkNewFolder() const = 0;
    virtual bool chkSelected() const = 0;

    // Options dialog.
    virtual bool chkOwnerPWD() const = 0;
    virtual std::string edtOwner() const = 0;
    virtual bool chkUser() const = 0;
    virtual std::string edtUser() const = 0;
    virtual bool chkGS() const = 0;
    virtual std::string edtGS() const = 0;
    virtual bool chkPDFto() const = 0;
    virtual std::string edtPDFto() const = 0;

    // The program's only write to a setting: the Convert action's trailing separator on the output folder.
    virtual void setEdtOutDir(const std::string& text) = 0;
};

}  // namespace qm
