#pragma once
// A Convert action wired to fakes, with the tool folders laid out in a temporary folder.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "conversion/convert_action.h"
#include "fakes.h"

namespace qm::testing {

// The path arguments of a PDF converted beside itself (HTML output): the PDF's path and its plain name.
inline std::string BesideArgs(const std::string& pdf) {
    const std::string name = pdf.substr(pdf.rfind('/') + 1);
    return "'" + pdf + "' '" + name.substr(0, name.size() - 4) + ".HTML'";
}

// Members are public so that tables of cases can set them up.
class ConvertFixture : public ::testing::Test, public FakeRoles {
  public:
    ConvertFixture() {
        tools.file("pdftohtml/pdftohtml", "");
        tools.file("gs/gs7.07/bin/gs", "");
    }

    ConvertAction& action() {
        if (!action_) {
            action_ = std::make_unique<ConvertAction>(Roles(run, environment, state), PosixProfile(),
                                                      tools.path(), [this] { return programPath; });
        }
        return *action_;
    }

    TempTree tools;
    TempTree data;
    RecordingRunStep run;
    std::vector<std::string> environment;
    ConversionState state;
    std::optional<std::string> programPath = "/usr/bin:/bin";

  private:
    std::unique_ptr<ConvertAction> action_;
};

}  // namespace qm::testing
