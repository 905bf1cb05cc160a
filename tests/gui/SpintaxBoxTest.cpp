// "Also write each article as spintax" on the replacement level page: off in a fresh window,
// reaching a run's settings, and kept by the settings files.

#include <QCheckBox>

#include "common/TextFile.h"
#include "engine/JobSettings.h"
#include "helpers/WindowFixture.h"

namespace pf {
namespace {

using test::ReadBytes;
using test::TempDir;

class SpintaxBox : public test::WindowFixture {
protected:
    QCheckBox* Box() const { return Find<QCheckBox>("chkSpintax"); }
    TempDir data;
};

TEST_F(SpintaxBox, OffInAFreshWindowReachesTheRunAndIsSavedAndLoaded) {
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_FALSE(window->CurrentJobSettings().WriteSpintax);
    Box()->setChecked(true);
    EXPECT_TRUE(window->CurrentJobSettings().WriteSpintax);

    const auto saved = data.path() / "with.set";
    fakes.dialogs->saveAnswers.push_back(saved.string());
    Click("btnSave");
    const std::string bytes = ReadBytes(saved);
    EXPECT_NE(bytes.find("<%%Spintax%%>-1<%%/Spintax%%>\r\n"), std::string::npos) << bytes;

    Box()->setChecked(false);
    fakes.dialogs->openAnswers.push_back(saved.string());
    Click("btnLoad");
    EXPECT_TRUE(Box()->isChecked());
}

}  // namespace
}  // namespace pf
