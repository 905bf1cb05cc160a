#pragma once

// "Judge replacements with:" on the replacement level page: the language model a run uses, one
// of the models in the Hugging Face cache, a model named as on the hub, a folder, or none; and
// its download beside the window, with its bytes, rate and time left, and Cancel.

#include <QWidget>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "model/DownloadProgress.h"
#include "model/HubSettings.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace pf {

class WorkThread;

// Where the models are: the cache folder and how the hub is reached.
struct LanguageModelPlace {
    std::filesystem::path cache;
    HubSettings hub;

    static LanguageModelPlace FromProcess();  // the variables of the hub's own tools
};

class LanguageModelChooser : public QWidget {
    Q_OBJECT
public:
    // A fresh chooser offers the cache's complete models and starts on the default model when
    // the cache holds it, otherwise on none.
    explicit LanguageModelChooser(LanguageModelPlace place, QWidget* parent = nullptr);
    // A download under way is cancelled, and waited for (a tenth of a second at most).
    ~LanguageModelChooser() override;

    // The choice as a run and a settings file keep it: empty for none.
    std::string LanguageModel() const;
    void SetLanguageModel(const std::string& value);

    bool Downloading() const { return downloading_; }

signals:
    // The download the Download button started has ended, however it ended.
    void downloadEnded();

private:
    void onDownloadClicked();
    void onCancelClicked();

    void FillModels();
    void UpdateButtons();
    void ShowProgress(const DownloadProgress& progress);
    void EndDownload(const std::string& name, bool succeeded, bool cancelled,
                     const std::string& message);

    LanguageModelPlace place_;
    QComboBox* modelCombo_ = nullptr;
    QPushButton* downloadButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    WorkThread* downloadThread_ = nullptr;
    // Shared with the download's thread, which may outlive a Cancel by a moment.
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool downloading_ = false;
    std::string downloadingName_;
};

}  // namespace pf
