/*
 * Lets the user choose a language model in an editable box and download a named one on a separate
 * thread. A click on Download copies the name, cache and hub settings into a request. The
 * download's thread posts progress and then its outcome back as calls to ShowProgress and
 * EndDownload, so the widgets are not touched from that thread. The flag downloading_ decides
 * which buttons show, and the shared flag behind cancel_ carries a cancel to the thread. Every
 * download that starts must end in EndDownload or the destructor, since both join the thread.
 */
#include "gui/LanguageModelChooser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stop_token>

#include "gui/PageWidgets.h"
#include "gui/WorkThread.h"
#include "model/DefaultModel.h"
#include "model/HubCache.h"
#include "model/HubDownload.h"
#include "model/TransferText.h"

namespace pf {

namespace {

const char* const kNone = "none";
constexpr int kProgressSteps = 1000;

QString FromBytes(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Tells the window of a download's progress from the download's thread, through posted calls.
class PostingObserver : public DownloadObserver {
public:
    PostingObserver(WorkThread& thread, std::function<void(const DownloadProgress&)> show)
        : thread_(thread), show_(std::move(show)) {}
    void ShowProgress(const DownloadProgress& progress) override {
        // The call runs later, perhaps after this observer is gone, so it takes copies of the
        // function and the progress rather than a reference to the observer.
        thread_.Post([show = show_, progress] { show(progress); });
    }
    void ShowNote(const std::string&) override {}  // the window shows the progress alone

private:
    WorkThread& thread_;
    std::function<void(const DownloadProgress&)> show_;
};

}  // namespace

LanguageModelPlace LanguageModelPlace::FromProcess() {
    return {DefaultHubCacheFolder(), HubSettings::FromProcess()};
}

LanguageModelChooser::LanguageModelChooser(LanguageModelPlace place, QWidget* parent)
    : QWidget(parent), place_(std::move(place)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    modelCombo_ = Named(new QComboBox(this), "cmbLanguageModel");
    modelCombo_->setEditable(true);
    // Without this, Enter on a typed name would add that name to the list, which FillModels builds
    // from the cache.
    modelCombo_->setInsertPolicy(QComboBox::NoInsert);
    modelCombo_->setMinimumContentsLength(32);
    modelCombo_->setToolTip(
        Q("A model of the Hugging Face hub (ORGANISATION/NAME), a folder that holds one, or "
          "none"));
    downloadButton_ = Named(new QPushButton(Q("&Download"), this), "btnDownloadModel");
    downloadButton_->setToolTip(Q("Downloads the model named here from the Hugging Face hub"));
    cancelButton_ = Named(new QPushButton(Q("Canc&el"), this), "btnCancelModelDownload");
    cancelButton_->setVisible(false);
    row->addWidget(LabelFor("Judge replacements with:", modelCombo_, this));
    row->addWidget(modelCombo_, 1);
    row->addWidget(downloadButton_);
    row->addWidget(cancelButton_);
    layout->addLayout(row);
    progressBar_ = Named(new QProgressBar(this), "pbModelDownload");
    progressBar_->setRange(0, kProgressSteps);
    progressBar_->setVisible(false);
    layout->addWidget(progressBar_);
    statusLabel_ = Named(new QLabel(this), "lblModelDownload");
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(statusLabel_);

    downloadThread_ = new WorkThread(this);
    FillModels();
    const std::string fallback(kDefaultLanguageModel);
    SetLanguageModel(FindCachedModel(fallback, place_.cache) ? fallback : std::string());
    connect(downloadButton_, &QPushButton::clicked, this, [this] { onDownloadClicked(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { onCancelClicked(); });
    connect(modelCombo_, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
    // The first choice was set before the signals were connected, so the buttons have to be
    // brought into line with it here.
    UpdateButtons();
}

LanguageModelChooser::~LanguageModelChooser() {
    // Raised before the join below, so that the wait need not last until the whole model has
    // arrived.
    if (cancel_) {
        cancel_->store(true);
    }
    delete downloadThread_;  // joins the download before the widgets it reports to go
    downloadThread_ = nullptr;
}

void LanguageModelChooser::FillModels() {
    const QString current = modelCombo_->currentText();
    // Clearing and refilling changes the current text several times. The signals stay off until
    // the old text is back, so UpdateButtons does not run for those passing values; callers run it
    // themselves afterwards.
    modelCombo_->blockSignals(true);
    modelCombo_->clear();
    modelCombo_->addItem(Q(kNone));
    for (const CachedModel& model : ListCachedModels(place_.cache)) {
        // An entry without a snapshot is not offered, though its name can still be typed.
        if (model.snapshot) {
            modelCombo_->addItem(FromBytes(model.name));
        }
    }
    modelCombo_->setCurrentText(current.isEmpty() ? Q(kNone) : current);
    modelCombo_->blockSignals(false);
}

// Blank text and "none" both give the empty string, after spaces at the ends are cut: " none "
// gives "", and " a/b " gives "a/b".
std::string LanguageModelChooser::LanguageModel() const {
    const QByteArray text = modelCombo_->currentText().trimmed().toUtf8();
    if (text.isEmpty() || text == kNone) {
        return {};
    }
    return text.toStdString();
}

void LanguageModelChooser::SetLanguageModel(const std::string& value) {
    // In an editable box this sets the text even when no item matches, so a folder or a model
    // outside the cache can be shown.
    modelCombo_->setCurrentText(value.empty() ? Q(kNone) : FromBytes(value));
}

void LanguageModelChooser::UpdateButtons() {
    downloadButton_->setVisible(!downloading_);
    downloadButton_->setEnabled(!downloading_ && IsHubModelName(LanguageModel()));
    cancelButton_->setVisible(downloading_);
    progressBar_->setVisible(downloading_);
}

void LanguageModelChooser::onDownloadClicked() {
    const std::string name = LanguageModel();
    if (downloading_ || !IsHubModelName(name)) {
        return;
    }
    // The thread's function and cancel_ share ownership of this flag. The request holds only a
    // plain pointer to it, which stays valid because the function keeps its own share while
    // DownloadModel runs.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    HubDownloadRequest request;
    request.name = name;
    request.cache = place_.cache;
    request.hub = place_.hub;
    WorkThread* thread = downloadThread_;
    const bool started =
        thread->Start([this, thread, request, cancel](std::stop_token stop) mutable {
            // Closing the window stops the thread: that cancels the download too.
            const std::stop_callback onStop(stop, [cancel] { cancel->store(true); });
            PostingObserver observer(
                *thread, [this](const DownloadProgress& progress) { ShowProgress(progress); });
            request.observer = &observer;
            request.cancel = cancel.get();
            bool succeeded = false;
            bool cancelled = false;
            std::string message;
            // The outcome is turned into plain values here, because an exception cannot cross to
            // the window's thread by itself. A cancel has its own catch, so it is not shown as an
            // error message.
            try {
                DownloadModel(request);
                succeeded = true;
            } catch (const DownloadCancelled&) {
                cancelled = true;
            } catch (const std::exception& error) {
                message = error.what();
            }
            thread->Post([this, name = request.name, succeeded, cancelled, message] {
                EndDownload(name, succeeded, cancelled, message);
            });
        });
    if (!started) {
        statusLabel_->setText(
            Q("The download could not be started: the system has no thread to spare."));
        return;
    }
    // Set only once the thread has started, so a failed start leaves the chooser as it was. Posted
    // calls wait for the event loop and so find these fields filled.
    cancel_ = std::move(cancel);
    downloading_ = true;
    downloadingName_ = name;
    progressBar_->setValue(0);
    statusLabel_->setText(Q("Downloading ") + FromBytes(name) + Q("..."));
    UpdateButtons();
}

// Only asks for the end: downloading_ stays true until EndDownload runs, and the disabled button
// shows that the request was taken.
void LanguageModelChooser::onCancelClicked() {
    if (cancel_) {
        cancel_->store(true);
    }
    cancelButton_->setEnabled(false);
    statusLabel_->setText(Q("Cancelling the download..."));
}

void LanguageModelChooser::ShowProgress(const DownloadProgress& progress) {
    // Progress posted before a cancel can still arrive after it. Dropping it keeps the
    // "Cancelling" text in place.
    if (!downloading_ || (cancel_ && cancel_->load())) {
        return;
    }
    if (progress.totalBytes > 0) {
        progressBar_->setRange(0, kProgressSteps);
        // Scaled in floating point, since byte counts can exceed an int: 1536 of 2048 bytes gives
        // 1000 * 1536 / 2048 = 750 steps.
        progressBar_->setValue(
            static_cast<int>(kProgressSteps * static_cast<double>(progress.doneBytes) /
                             static_cast<double>(progress.totalBytes)));
    } else {
        progressBar_->setRange(0, 0);  // the size is not known: a busy bar
    }
    statusLabel_->setText(Q("Downloading ") + FromBytes(downloadingName_) + Q(": ") +
                          FromBytes(progress.file) + Q(", ") +
                          FromBytes(DownloadProgressText(progress)));
}

void LanguageModelChooser::EndDownload(const std::string& name, bool succeeded, bool cancelled,
                                       const std::string& message) {
    // The thread posts this call as its last step, so the join is short. It also leaves the thread
    // object ready for the next download.
    downloadThread_->Join();
    downloading_ = false;
    cancel_.reset();
    cancelButton_->setEnabled(true);
    if (succeeded) {
        // Lists the new model while keeping the text now in the box, which the user may have
        // changed meanwhile.
        FillModels();
        statusLabel_->setText(FromBytes(name) + Q(" is downloaded and ready."));
    } else if (cancelled) {
        statusLabel_->setText(
            Q("The download was cancelled. Download takes it up where it stopped."));
    } else {
        statusLabel_->setText(FromBytes(message));
    }
    UpdateButtons();
    // Sent last, so that a listener finds Downloading() false and the buttons up to date.
    emit downloadEnded();
}

}  // namespace pf
