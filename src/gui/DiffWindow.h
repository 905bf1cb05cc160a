#pragma once

// One output of a run beside its source: the words the run replaced marked on both sides (the
// other side's word shown on hover), inserted text marked, and for a swapped article the
// source article and paragraph of each paragraph. The comparison is worked out from the two
// texts beside the GUI thread; the user can choose another source among the run's.

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "report/ArticleDiff.h"

class QComboBox;
class QLabel;
class QTextBrowser;

namespace pf {

// The comparison as an HTML table of source and output side by side, one row per output line,
// until the lines shown hold `maxCharacters`; each replaced word links to its entry in `tips`
// ("#3": tips[3]), the word on the other side. The marks' classes are in the style sheet.
struct SideBySide {
    QString html;
    QStringList tips;
    std::size_t shownLines = 0;
};
SideBySide SideBySideHtml(const ArticleDiff& diff, std::size_t maxCharacters = SIZE_MAX);
QString SideBySideStyleSheet();

// What the view lays out at most: an article of several thousand words; more would hold the
// window up.
inline constexpr std::size_t kShownCharacters = 100000;

// "3 words replaced, 1 line inserted, paragraphs from 2 articles".
QString DiffSummary(const ArticleDiff& diff);

class DiffWindow : public QDialog {
    Q_OBJECT
public:
    // Compares `output` against what its name says it came from (SourcesOfOutput); the user
    // can choose any of the run's `sources` instead, or all of them.
    DiffWindow(std::filesystem::path output, std::vector<std::filesystem::path> sources,
               QWidget* parent = nullptr);
    ~DiffWindow() override;
    DiffWindow(const DiffWindow&) = delete;
    DiffWindow& operator=(const DiffWindow&) = delete;

    // Compares against these files instead (one source, or several for a swapped article).
    void CompareWith(std::vector<std::filesystem::path> sources);
    // The comparison shown last; null until the first is worked out.
    const ArticleDiff* Shown() const { return shown_.get(); }
    // What hovering over the link shows: the word on the other side.
    QString TipFor(const QUrl& link) const;

private:
    void onSourceChosen(int index);
    void Show(std::shared_ptr<const ArticleDiff> diff, std::uint64_t generation);
    void Failed(const QString& message, std::uint64_t generation);

    std::filesystem::path output_;
    std::vector<std::filesystem::path> sources_;
    // What the user can choose from, in the list's order: the article the output's name
    // points to when it is no source (a swapped article), then the sources.
    std::vector<std::filesystem::path> choices_;
    QLabel* summary_ = nullptr;
    QComboBox* sourceChoice_ = nullptr;
    QTextBrowser* view_ = nullptr;
    std::shared_ptr<const ArticleDiff> shown_;
    QStringList tips_;
    // Each comparison has a number; only the newest one's result is shown.
    std::uint64_t generation_ = 0;
    // The comparisons' threads; those that are done are joined when the next one starts.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
};

}  // namespace pf
