/*
 * Shows an output article beside its source as a two-column HTML table whose marks carry tips.
 * Choosing a source leads to CompareWith, which reads and compares the files on a separate thread
 * and posts the outcome back to the window's thread, where Show or Failed puts it on screen. Each
 * comparison takes a number from generation_, and an outcome with an older number is dropped, so a
 * slow comparison cannot overwrite a later choice. The threads do not touch the widgets, and the
 * destructor waits for them because they hold a pointer to the window.
 */
#include "gui/DiffWindow.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>
#include <system_error>

#include "common/TextFile.h"
#include "common/UserMessages.h"
#include "gui/QtText.h"

namespace pf {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Escaped(const std::string& utf8) {
    return Utf8(utf8).toHtmlEscaped();
}

// The marks' colours, set once for the document instead of on every word.
constexpr auto kStyleSheet =
    "a { color: #000000; text-decoration: none; }"
    ".new { background-color: #bfe8bf; }"
    ".old { background-color: #f4c6c6; }"
    ".inserted { background-color: #fbeea0; }"
    ".agrees { background-color: #e4e4e4; }"
    ".origin { color: #2060a0; font-size: small; }"
    ".note { color: #777777; font-style: italic; }"
    "td { white-space: pre-wrap; }";

// A marked stretch that links to its tip.
QString Marked(const std::string& text, const char* mark, QStringList& tips, const QString& tip) {
    // The link is the tip's index, taken before the append: the first mark gets #0 and its tip
    // lands at place 0, where TipFor finds it. The three texts go into one arg call, so a %1
    // inside an article is not taken for a placeholder.
    const QString link = QStringLiteral("#%1").arg(tips.size());
    tips << tip;
    return QStringLiteral("<a href=\"%1\"><span class=\"%2\">%3</span></a>")
        .arg(link, QString::fromLatin1(mark), Escaped(text));
}

QString Plain(const std::string& text) {
    return Escaped(text);
}

// One side of a compared line.
QString Side(const DiffLine& line, bool output, QStringList& tips) {
    // Both sides are built from the same pieces; an inserted piece gives nothing on the source
    // side and a removed one nothing on the output side. Both calls add to one tips list, so link
    // numbers stay unique on the page.
    QString html;
    for (const DiffPiece& piece : line.pieces) {
        const std::string& mine = output ? piece.output : piece.source;
        const std::string& theirs = output ? piece.source : piece.output;
        switch (piece.kind) {
            case DiffPiece::Kind::Same:
                html += Plain(mine);
                break;
            case DiffPiece::Kind::Replaced:
                if (IsArticleAgreement(piece)) {
                    // Not a replaced word: it follows the replaced word after it.
                    html += Marked(mine, "agrees", tips,
                                   QStringLiteral("\u201C%1\u201D for \u201C%2\u201D, to agree "
                                                  "with the next word")
                                       .arg(Utf8(piece.output), Utf8(piece.source)));
                    break;
                }
                html += Marked(mine, output ? "new" : "old", tips,
                               (output ? QStringLiteral("Source: ") : QStringLiteral("Output: ")) +
                                   Utf8(theirs));
                break;
            case DiffPiece::Kind::Inserted:
                if (output) {
                    html += Marked(mine, "inserted", tips, QStringLiteral("Not in the source"));
                }
                break;
            case DiffPiece::Kind::Removed:
                if (!output) {
                    html += Marked(mine, "old", tips, QStringLiteral("Not in the output"));
                }
                break;
        }
    }
    return html;
}

}  // namespace

QString SideBySideStyleSheet() {
    return QString::fromLatin1(kStyleSheet);
}

SideBySide SideBySideHtml(const ArticleDiff& diff, std::size_t maxCharacters) {
    SideBySide result;
    QString& html = result.html;
    html = QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"0\">"
        "<tr><th width=\"50%\" align=\"left\">Source</th>"
        "<th width=\"50%\" align=\"left\">Output</th></tr>");
    std::size_t shownCharacters = 0;
    for (const DiffLine& line : diff.lines) {
        // The limit is tested before a line is added, so the line that crosses it is shown whole.
        // With a limit of 100 and output lines of 60 bytes, the second brings the sum to 120 and
        // the third is left out. The source side does not count towards the limit.
        if (shownCharacters > maxCharacters) {
            break;
        }
        shownCharacters += line.output.size();
        ++result.shownLines;
        QString source;
        QString output;
        if (line.inserted) {
            source = QStringLiteral("<span class=\"note\">inserted text</span>");
            output = QStringLiteral("<span class=\"inserted\">%1</span>").arg(Escaped(line.output));
        } else {
            // The origin row is a heading and is not counted in shownLines, which Show compares
            // with the number of lines in the diff.
            if (line.origin && diff.rearranged) {
                // Above the paragraph, across both sides, so the two sides start level.
                html += QStringLiteral("<tr><td colspan=\"2\" class=\"origin\">%1</td></tr>")
                            .arg(Escaped(OriginText(diff, *line.origin)));
            }
            source = Side(line, false, result.tips);
            output = Side(line, true, result.tips);
        }
        html += QStringLiteral("<tr><td valign=\"top\">%1</td><td valign=\"top\">%2</td></tr>")
                    .arg(source, output);
    }
    html += QStringLiteral("</table>");
    return result;
}

QString DiffSummary(const ArticleDiff& diff) {
    const std::size_t replaced = diff.Replacements();
    const std::size_t inserted = diff.InsertedLines();
    QString text = replaced == 1 ? QStringLiteral("1 word replaced")
                                 : QStringLiteral("%1 words replaced").arg(replaced);
    text += inserted == 1 ? QStringLiteral(", 1 line inserted")
                          : QStringLiteral(", %1 lines inserted").arg(inserted);
    if (diff.rearranged) {
        // Collects the different sources the paragraphs came from: origins 0, 2, 0 leave 0 and 2,
        // which reads "paragraphs from 2 articles". With one source left, its paragraphs merely
        // changed places.
        std::vector<std::size_t> used;
        for (const DiffLine& line : diff.lines) {
            if (line.origin &&
                std::find(used.begin(), used.end(), line.origin->source) == used.end()) {
                used.push_back(line.origin->source);
            }
        }
        text += used.size() == 1 ? QStringLiteral(", paragraphs reordered")
                                 : QStringLiteral(", paragraphs from %1 articles").arg(used.size());
    }
    return text;
}

DiffWindow::DiffWindow(std::filesystem::path output, std::vector<std::filesystem::path> sources,
                       QWidget* parent)
    : QDialog(parent), output_(std::move(output)), sources_(std::move(sources)) {
    setObjectName(QStringLiteral("frmDiff"));
    setWindowTitle(QStringLiteral("Side by side: ") + PathToQString(output_.filename().string()));
    auto* layout = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Source:"), this);
    choice->addWidget(label);
    sourceChoice_ = new QComboBox(this);
    sourceChoice_->setObjectName(QStringLiteral("cmbDiffSource"));
    sourceChoice_->setAccessibleName(QStringLiteral("Source to compare with"));
    label->setBuddy(sourceChoice_);
    // The output's name tells what it came from; a swapped article is drawn from every source.
    const std::vector<std::filesystem::path> guessed = SourcesOfOutput(output_, sources_);
    // A single guess that is not among the given sources is put in front as an extra choice. The
    // rows of the box match choices_ one to one, and the row for every source comes after them:
    // sources A and B with guess C give C, A, B and every source at rows 0 to 3. onSourceChosen
    // depends on this order.
    const bool guessedOne = guessed.size() == 1;
    if (guessedOne && std::find(sources_.begin(), sources_.end(), guessed[0]) == sources_.end()) {
        choices_.push_back(guessed[0]);
    }
    choices_.insert(choices_.end(), sources_.begin(), sources_.end());
    for (const std::filesystem::path& source : choices_) {
        sourceChoice_->addItem(PathToQString(source.filename().string()));
        sourceChoice_->setItemData(sourceChoice_->count() - 1, PathToQString(source.string()),
                                   Qt::ToolTipRole);
    }
    if (sources_.size() > 1) {
        sourceChoice_->addItem(QStringLiteral("every source (a swapped article)"));
    }
    choice->addWidget(sourceChoice_, 1);
    layout->addLayout(choice);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblDiffSummary"));
    layout->addWidget(summary_);
    view_ = new QTextBrowser(this);
    view_->setObjectName(QStringLiteral("txtSideBySide"));
    view_->setAccessibleName(QStringLiteral("The output beside its source"));
    // The links exist for their tips, so a click must not make the view load them.
    view_->setOpenLinks(false);
    // Set before any page is, as it applies to HTML loaded afterwards.
    view_->document()->setDefaultStyleSheet(SideBySideStyleSheet());
    layout->addWidget(view_, 1);
    connect(view_, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
        if (!link.isEmpty()) {
            QToolTip::showText(QCursor::pos(), TipFor(link), view_);
        } else {
            QToolTip::hideText();
        }
    });
    resize(1000, 640);

    // With sources A and B and no single guess this is 2, the row after the last choice; a guess
    // of B makes it 1.
    int index = sources_.size() > 1 ? static_cast<int>(choices_.size()) : 0;  // every source
    if (guessedOne) {
        index = static_cast<int>(std::find(choices_.begin(), choices_.end(), guessed[0]) -
                                 choices_.begin());
    }
    // The row is set before the signal is connected, and the first comparison is started by hand
    // below. The signal would not come for row 0, which is already current once the first item has
    // been added.
    sourceChoice_->setCurrentIndex(index);
    connect(sourceChoice_, &QComboBox::currentIndexChanged, this, &DiffWindow::onSourceChosen);
    if (choices_.empty()) {
        summary_->setText(QStringLiteral("No source articles are known for this output."));
    } else {
        onSourceChosen(index);
    }
}

DiffWindow::~DiffWindow() {
    // The threads must end before the members go, as they post to this object; destroying a thread
    // that is still joinable would also end the program.
    for (Worker& worker : workers_) {
        worker.thread.join();  // a comparison of one article takes a moment
    }
}

void DiffWindow::onSourceChosen(int index) {
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) < choices_.size()) {
        CompareWith({choices_[static_cast<std::size_t>(index)]});
    } else {
        CompareWith(sources_);
    }
}

void DiffWindow::CompareWith(std::vector<std::filesystem::path> sources) {
    // If choosing A and then B gives the numbers 4 and 5 and A's result arrives last, its 4 no
    // longer matches. generation_ is read and changed on the window's thread alone, so it needs no
    // lock.
    const std::uint64_t generation = ++generation_;
    summary_->setText(QStringLiteral("Comparing..."));
    // Finished threads are joined and removed at each new comparison; one still at work stays, so
    // the window does not wait for it. The flag is the last thing a thread sets, which keeps the
    // join short.
    std::erase_if(workers_, [](Worker& worker) {
        if (!*worker.done) {
            return false;
        }
        worker.thread.join();
        return true;
    });
    // Shared by the thread and its entry in workers_, because entries move when the vector grows
    // or is cleaned up.
    auto done = std::make_shared<std::atomic<bool>>(false);
    const auto report = [this, generation](const QString& message) {
        QMetaObject::invokeMethod(
            this, [this, message, generation] { Failed(message, generation); },
            Qt::QueuedConnection);
    };
    auto compare = [this, generation, done, report, output = output_,
                    sources = std::move(sources)] {
        // An exception leaving a thread's function would end the program, so the reading and
        // comparing run inside FailureOf and a failure comes back as text.
        const std::optional<std::string> failure = FailureOf([&] {
            std::vector<DiffSource> read;
            for (const std::filesystem::path& source : sources) {
                read.push_back({source.filename().string(), ReadTextFile(source).text});
            }
            auto diff =
                std::make_shared<const ArticleDiff>(CompareArticle(ReadTextFile(output).text, read));
            QMetaObject::invokeMethod(
                this, [this, diff, generation] { Show(diff, generation); }, Qt::QueuedConnection);
        });
        if (failure) {
            report(Utf8(ToValidUtf8(*failure)));
        }
        *done = true;
    };
    // Room first: once the thread runs, storing it must not fail.
    workers_.reserve(workers_.size() + 1);
    std::thread thread;
    try {
        // Starting throws system_error when no thread can be had. Nothing is stored then, and
        // Failed is called directly, since this is already the window's thread.
        thread = std::thread(std::move(compare));
    } catch (const std::system_error&) {
        Failed(QStringLiteral("the system has no thread to spare."), generation);
        return;
    }
    workers_.push_back({std::move(thread), std::move(done)});
}

void DiffWindow::Show(std::shared_ptr<const ArticleDiff> diff, std::uint64_t generation) {
    if (generation != generation_) {
        return;  // the user chose another source meanwhile
    }
    shown_ = std::move(diff);
    SideBySide sideBySide = SideBySideHtml(*shown_, kShownCharacters);
    // The tips are replaced along with the page, since the page's link numbers are places in this
    // list.
    tips_ = std::move(sideBySide.tips);
    view_->setHtml(sideBySide.html);
    QString summary = DiffSummary(*shown_);
    if (sideBySide.shownLines < shown_->lines.size()) {
        // Laying out a whole book would hold the window up for seconds.
        summary += QStringLiteral(
                       "; the first %1 of %2 lines are shown (parafold-cli diff "
                       "prints every line)")
                       .arg(sideBySide.shownLines)
                       .arg(shown_->lines.size());
    }
    summary_->setText(summary);
}

void DiffWindow::Failed(const QString& message, std::uint64_t generation) {
    if (generation != generation_) {
        return;
    }
    // The old page and its tips go, so that no earlier comparison stands beside the error.
    shown_.reset();
    tips_.clear();
    view_->clear();
    summary_->setText(QStringLiteral("Cannot compare: ") + message);
}

QString DiffWindow::TipFor(const QUrl& link) const {
    bool ok = false;
    // For #3 the fragment is 3 and the answer tips_[3]. A fragment that is no number, or one out
    // of range, gives an empty text, for which QToolTip shows nothing.
    const int index = link.fragment().toInt(&ok);
    return ok && index >= 0 && index < tips_.size() ? tips_[index] : QString();
}

}  // namespace pf
