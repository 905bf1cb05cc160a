#include "gui/UniquenessPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/ElidedLabel.h"
#include "gui/ReportWindow.h"

namespace pf {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::vector<std::filesystem::path> Paths(const std::vector<std::string>& files) {
    return {files.begin(), files.end()};
}

}  // namespace

UniquenessPanel::UniquenessPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panUniqueness"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The middle gives way first: the figures at both ends stay in sight.
    summaryLabel_ = new ElidedLabel(Qt::ElideMiddle, this);
    summaryLabel_->setObjectName(QStringLiteral("lblUniqueness"));
    layout->addWidget(summaryLabel_, 1);
    reportButton_ = new QPushButton(QStringLiteral("&Report..."), this);
    reportButton_->setObjectName(QStringLiteral("btnReport"));
    layout->addWidget(reportButton_);
    connect(reportButton_, &QPushButton::clicked, this, [this] { onReportClicked(); });

    job_.onProgress = [this](const std::string& stage, int percent) {
        summaryLabel_->setText(
            Text("Uniqueness: " + stage + "... " + std::to_string(percent) + " %"));
    };
    job_.onFinished = [this](UniquenessJob::Report report) {
        ShowReport(std::move(report));
        emit measureEnded();
    };
    job_.onFailed = [this](const std::string& message) {
        summaryLabel_->setText(Text("Uniqueness could not be worked out: " + message));
        emit measureEnded();
    };
    Clear();
}

ReportWindow* UniquenessPanel::OpenReportWindow() const {
    return window_.data();
}

void UniquenessPanel::Clear() {
    // Cancelled first, so that no queued progress or result can fill the panel again.
    job_.Cancel();
    if (window_ != nullptr) {
        window_->close();  // it shows a run that is over
    }
    report_.reset();
    reportButton_->setEnabled(false);
    summaryLabel_->clear();
    setVisible(false);
}

void UniquenessPanel::Measure(const std::vector<std::string>& outputs,
                              const std::vector<std::string>& sources,
                              const std::string& outputFolder, ProgramLauncher& launcher,
                              UserMessages& messages) {
    Clear();
    if (outputs.empty()) {
        return;
    }
    folder_ = outputFolder;
    sources_ = Paths(sources);
    launcher_ = &launcher;
    messages_ = &messages;
    summaryLabel_->setText(QStringLiteral("Uniqueness: working it out..."));
    setVisible(true);
    job_.Start(outputs, Paths(sources));
}

void UniquenessPanel::ShowReport(UniquenessJob::Report report) {
    report_ = std::move(report);
    summaryLabel_->setText(Text(SummaryLine(*report_, LocaleGroupedNumber)));
    reportButton_->setEnabled(true);
}

void UniquenessPanel::onReportClicked() {
    if (!report_ || launcher_ == nullptr || messages_ == nullptr) {
        return;
    }
    if (window_ != nullptr) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_ = new ReportWindow(report_, folder_, *launcher_, *messages_, window());
    window_->SetSources(sources_);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->show();
    window_->raise();
}

}  // namespace pf
