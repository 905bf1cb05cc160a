// "Judge replacements with:" on the replacement level page: the model a fresh window starts on,
// the choice reaching a run's settings and kept by the settings files, and the download beside
// the window with its progress and Cancel, against a fake hub on 127.0.0.1.

#include <stdlib.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "FakeHub.h"
#include "HubCacheTestSupport.h"
#include "engine/JobSettings.h"
#include "gui/LanguageModelChooser.h"
#include "helpers/WindowFixture.h"
#include "model/DefaultModel.h"
#include "model/HubCache.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;

// Follows a model name through the whole window: from the combo box into CurrentJobSettings, and
// out to a settings file and back. The box says "none" where the settings hold an empty string.
// The tests fill the cache before they call CreateWindow, and create a new window after changing
// it.
class LanguageModelChoice : public test::WindowFixture {
protected:
    void SetUp() override {
        ::setenv("HF_HUB_CACHE", cache.path().c_str(), 1);  // this test's process only
        // Must follow the setenv: until then HF_HUB_CACHE names the folder that main() set, not
        // this test's own cache.
        CreateWindow();
    }

    QComboBox* Combo() const { return Find<QComboBox>("cmbLanguageModel"); }

    // Typed into the combo's field, as a user types.
    void Type(const std::string& text) const {
        QLineEdit* edit = Combo()->lineEdit();
        // With everything selected, the first key replaces the old text; otherwise the name would
        // be added to "none" or to the last model.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }

    void Load(const fs::path& file) {
        // The answer is queued before the click, because the click is what opens the file dialog
        // that takes it.
        fakes.dialogs->openAnswers.push_back(file.string());
        Click("btnLoad");
        test::WaitUntilIdle(*window);
    }

    TempDir cache;
    TempDir data;
};

TEST_F(LanguageModelChoice, AFreshWindowStartsOnNoneUnlessTheDefaultModelIsInTheCache) {
    ASSERT_NE(Combo(), nullptr);
    EXPECT_EQ(Combo()->currentText().toStdString(), "none");
    EXPECT_EQ(window->CurrentJobSettings().LanguageModel, "");

    const std::string model(kDefaultLanguageModel);
    test::PutCachedModel(cache.path(), model, test::kCommitA);
    test::SetMainRef(cache.path(), model, test::kCommitA);
    // Complete like the default model, but with no SetMainRef call of its own, and still offered.
    // org/half below has only its config.json and must stay out of the list.
    test::PutCachedModel(cache.path(), "org/other", test::kCommitA);
    test::PutCachedFile(cache.path(), "org/half", test::kCommitA, "config.json", "{}");
    // The first window was built over an empty cache; a new one is needed to start on the model
    // just put there.
    CreateWindow();
    EXPECT_EQ(Combo()->currentText().toStdString(), model);
    EXPECT_EQ(window->CurrentJobSettings().LanguageModel, model);
    std::vector<std::string> offered;
    for (int i = 0; i < Combo()->count(); ++i) {
        offered.push_back(Combo()->itemText(i).toStdString());
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"none", model, "org/other"}))
        << "only complete models";
}

TEST_F(LanguageModelChoice, TheChoiceReachesTheRunAndIsSavedAndLoaded) {
    // This model is not in the cache: a typed name reaches the settings without being one of those
    // offered.
    Type("org/typed-model");
    EXPECT_EQ(window->CurrentJobSettings().LanguageModel, "org/typed-model");

    const auto file = data.path() / "model.set";
    fakes.dialogs->saveAnswers.push_back(file.string());
    Click("btnSave");
    const std::string saved = ReadBytes(file);
    // Searching for both tags as one string also fixes the place of LanguageModel, on the line
    // right after Spintax.
    EXPECT_NE(saved.find("<%%Spintax%%>0<%%/Spintax%%>\r\n"
                         "<%%LanguageModel%%>org/typed-model<%%/LanguageModel%%>\r\n"),
              std::string::npos)
        << saved;

    // Moves the choice away from the saved model, so that the load has something to bring back.
    Type("none");
    EXPECT_EQ(window->CurrentJobSettings().LanguageModel, "");
    Load(file);
    EXPECT_EQ(Combo()->currentText().toStdString(), "org/typed-model");

    // A file written before the choice existed runs without a model, as it did then.
    std::string old = saved;
    // erase with a position alone cuts to the end of the text, so the tag goes with everything
    // after it.
    old.erase(old.find("<%%LanguageModel%%>"));
    Load(data.Write("old.set", old));
    // The box held org/typed-model before this load, so "none" shows that a file without the tag
    // resets the choice rather than leaving it.
    EXPECT_EQ(Combo()->currentText().toStdString(), "none");
    EXPECT_EQ(window->CurrentJobSettings().LanguageModel, "");
}

// The chooser on its own, fetching from a fake hub into a cache of its own.
class ModelDownloadInWindow : public ::testing::Test {
protected:
    // The weights are 300,000 bytes beside two files of a few bytes, so they account for nearly
    // all of a download and give the "300 kB" the progress test waits for.
    ModelDownloadInWindow() : weights(300'000, 'w') {
        hub.AddFile("org/tiny", "config.json", "{}", test::EtagStyle::Git);
        hub.AddFile("org/tiny", "model.safetensors", weights, test::EtagStyle::Lfs);
        hub.AddFile("org/tiny", "vocab.txt", "[UNK]\n", test::EtagStyle::Git);
        // Cache folder and endpoint are handed to the chooser directly, not through the HF_
        // environment variables.
        LanguageModelPlace place{cache.path(), HubSettings{}};
        place.hub.endpoint = hub.Endpoint();
        chooser = std::make_unique<LanguageModelChooser>(place);
        // Needed for the isVisible() checks: a child of a window that is not shown never counts as
        // visible.
        chooser->show();
    }

    template <typename T>
    T* Find(const char* name) const {
        T* widget = chooser->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }
    std::string Status() const { return Find<QLabel>("lblModelDownload")->text().toStdString(); }
    bool StatusHas(const std::string& text) const {
        return Status().find(text) != std::string::npos;
    }

    void ClickDownloadOf(const char* name) {
        QLineEdit* edit = Find<QComboBox>("cmbLanguageModel")->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(name));
        auto* button = Find<QPushButton>("btnDownloadModel");
        // Checked before the click, because a disabled button ignores it and the test would only
        // fail later, as a timeout.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Members are destroyed in reverse order: the chooser goes first and ends its download thread
    // while the hub and the cache folder still exist.
    test::FakeHub hub;
    TempDir cache;
    std::string weights;
    std::unique_ptr<LanguageModelChooser> chooser;
};

TEST_F(ModelDownloadInWindow, DownloadsBesideTheWindowAndOffersTheModelAfter) {
    EXPECT_FALSE(Find<QPushButton>("btnDownloadModel")->isEnabled()) << "nothing to fetch: none";
    // The spy is connected before the click, so a download that ends quickly is still counted.
    QSignalSpy ended(chooser.get(), &LanguageModelChooser::downloadEnded);
    ClickDownloadOf("org/tiny");
    // wait() only notices a signal that comes after it is called, so one that has already arrived
    // is looked for first.
    ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
    EXPECT_EQ(Status(), "org/tiny is downloaded and ready.");
    EXPECT_TRUE(FindCachedModel("org/tiny", cache.path()).has_value());
    EXPECT_NE(Find<QComboBox>("cmbLanguageModel")->findText(QStringLiteral("org/tiny")), -1);
    EXPECT_EQ(chooser->LanguageModel(), "org/tiny");
    EXPECT_FALSE(Find<QPushButton>("btnCancelModelDownload")->isVisible());
}

TEST_F(ModelDownloadInWindow, ShowsTheProgressAndCancelStopsIt) {
    hub.HoldDownloads("org/tiny", "model.safetensors", 100'000);  // then nothing comes
    QSignalSpy ended(chooser.get(), &LanguageModelChooser::downloadEnded);
    ClickDownloadOf("org/tiny");
    // The hub stops after 100,000 of the 300,000 bytes, so this text stays put for the checks
    // below and the download cannot finish before Cancel is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusHas("100 kB of 300 kB"); }, 30000)) << Status();
    EXPECT_TRUE(StatusHas("model.safetensors")) << Status();
    EXPECT_TRUE(StatusHas("/s")) << "the rate: " << Status();
    EXPECT_GT(Find<QProgressBar>("pbModelDownload")->value(), 0);
    // No second start while one runs.
    EXPECT_FALSE(Find<QPushButton>("btnDownloadModel")->isVisible());

    auto* cancel = Find<QPushButton>("btnCancelModelDownload");
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // downloadEnded is expected after a cancel and after a failure too, not just after a success.
    ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
    EXPECT_TRUE(StatusHas("cancelled")) << Status();
    // The 100,000 bytes that did arrive must not make the model count as cached.
    EXPECT_FALSE(FindCachedModel("org/tiny", cache.path()).has_value());
    EXPECT_TRUE(Find<QPushButton>("btnDownloadModel")->isVisible());
    EXPECT_EQ(chooser->LanguageModel(), "org/tiny") << "the choice stays";
}

TEST_F(ModelDownloadInWindow, ClosingTheWindowDuringADownloadCancelsIt) {
    hub.HoldDownloads("org/tiny", "model.safetensors", 100'000);
    ClickDownloadOf("org/tiny");
    // Waits until bytes have arrived, so that the chooser is destroyed in the middle of a transfer
    // and not before it began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusHas("100 kB"); }, 30000));
    chooser.reset();  // returns only once the download's thread has ended
    EXPECT_FALSE(FindCachedModel("org/tiny", cache.path()).has_value());
}

TEST_F(ModelDownloadInWindow, AFailedDownloadSaysWhy) {
    QSignalSpy ended(chooser.get(), &LanguageModelChooser::downloadEnded);
    // The constructor adds only org/tiny to the hub, so this name can be typed and requested but
    // not found.
    ClickDownloadOf("org/absent");
    ASSERT_TRUE(ended.count() > 0 || ended.wait(30000));
    EXPECT_TRUE(StatusHas("has no model \"org/absent\"")) << Status();
}

}  // namespace
}  // namespace pf
