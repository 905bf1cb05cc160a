#include "gui/DiffWindow.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QTextBrowser>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

#include "common/TextFile.h"
#include "gui/QtText.h"

namespace pf {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Escaped(const std::string& utf8) {
    return Utf8(utf8).toHtmlEscaped();
}

constexpr auto kReplacedInOutput = "#bfe8bf";
constexpr auto kReplacedInSource = "#f4c6c6";
constexpr auto kInserted = "#fbeea0";

// A marked stretch that links to its tip.
QString Marked(const std::string& text, const char* colour, QStringList& tips, const QString& tip) {
    const QString link = QStringLiteral("#%1").arg(tips.size());
    tips << tip;
    return QStringLiteral(
               "<a href=\"%1\" style=\"color:#000000; text-decoration:none\"><span "
               "style=\"background-color:%2\">%3</span></a>")
        .arg(link, QString::fromLatin1(colour), Escaped(text));
}

QString Plain(const std::string& text) {
    return Escaped(text);
}

// One side of a compared line.
QString Side(const DiffLine& line, bool output, QStringList& tips) {
    QString html;
    for (const DiffPiece& piece : line.pieces) {
        const std::string& mine = output ? piece.output : piece.source;
        const std::string& theirs = output ? piece.source : piece.output;
        switch (piece.kind) {
            case DiffPiece::Kind::Same:
                html += Plain(mine);
                break;
            case DiffPiece::Kind::Replaced:
                html += Marked(mine, output ? kReplacedInOutput : kReplacedInSource, tips,
                               (output ? QStringLiteral("Source: ") : QStringLiteral("Output: ")) +
                                   Utf8(theirs));
                break;
            case DiffPiece::Kind::Inserted:
                if (output) {
                    html += Marked(mine, kInserted, tips, QStringLiteral("Not in the source"));
                }
                break;
            case DiffPiece::Kind::Removed:
                if (!output) {
                    html +=
                        Marked(mine, kReplacedInSource, tips, QStringLiteral("Not in the output"));
                }
                break;
        }
    }
    return html;
}

}  // namespace

SideBySide SideBySideHtml(const ArticleDiff& diff) {
    SideBySide result;
    QString& html = result.html;
    html = QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"0\">"
        "<tr><th width=\"50%\" align=\"left\">Source</th>"
        "<th width=\"50%\" align=\"left\">Output</th></tr>");
    for (const DiffLine& line : diff.lines) {
        QString source;
        QString output;
        if (line.inserted) {
            source = QStringLiteral("<i style=\"color:#777777\">inserted text</i>");
            output = QStringLiteral("<span style=\"background-color:%1\">%2</span>")
                         .arg(QString::fromLatin1(kInserted), Escaped(line.output));
        } else {
            if (line.origin && diff.rearranged) {
                // Above the paragraph, across both sides, so the two sides start level.
                html += QStringLiteral(
                            "<tr><td colspan=\"2\" style=\"color:#2060a0; "
                            "font-size:small\">%1</td></tr>")
                            .arg(Escaped(OriginText(diff, *line.origin)));
            }
            source = Side(line, false, result.tips);
            output = Side(line, true, result.tips);
        }
        html += QStringLiteral(
                    "<tr><td valign=\"top\" style=\"white-space:pre-wrap\">%1</td>"
                    "<td valign=\"top\" style=\"white-space:pre-wrap\">%2</td></tr>")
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
    for (const std::filesystem::path& source : sources_) {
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
    view_->setOpenLinks(false);
    layout->addWidget(view_, 1);
    connect(view_, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
        if (!link.isEmpty()) {
            QToolTip::showText(QCursor::pos(), TipFor(link), view_);
        } else {
            QToolTip::hideText();
        }
    });
    resize(1000, 640);

    // The output's name tells its source; a swapped article is drawn from every source.
    const std::vector<std::filesystem::path> guessed = SourcesOfOutput(output_, sources_);
    int index = static_cast<int>(sources_.size());  // every source
    if (guessed.size() == 1) {
        const auto found = std::find(sources_.begin(), sources_.end(), guessed[0]);
        index = static_cast<int>(found - sources_.begin());
    }
    if (sources_.size() == 1) {
        index = 0;
    }
    sourceChoice_->setCurrentIndex(index);
    connect(sourceChoice_, &QComboBox::currentIndexChanged, this, &DiffWindow::onSourceChosen);
    if (sources_.empty()) {
        summary_->setText(QStringLiteral("No source articles are known for this output."));
    } else {
        onSourceChosen(index);
    }
}

DiffWindow::~DiffWindow() {
    for (Worker& worker : workers_) {
        worker.thread.join();  // a comparison of one article takes a moment
    }
}

void DiffWindow::onSourceChosen(int index) {
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) < sources_.size()) {
        CompareWith({sources_[static_cast<std::size_t>(index)]});
    } else {
        CompareWith(sources_);
    }
}

void DiffWindow::CompareWith(std::vector<std::filesystem::path> sources) {
    const std::uint64_t generation = ++generation_;
    summary_->setText(QStringLiteral("Comparing..."));
    std::erase_if(workers_, [](Worker& worker) {
        if (!*worker.done) {
            return false;
        }
        worker.thread.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, generation, done, output = output_, sources = std::move(sources)] {
        try {
            std::vector<DiffSource> read;
            for (const std::filesystem::path& source : sources) {
                read.push_back({source.filename().string(), ReadFileBytes(source)});
            }
            auto diff =
                std::make_shared<const ArticleDiff>(CompareArticle(ReadFileBytes(output), read));
            QMetaObject::invokeMethod(
                this, [this, diff, generation] { Show(diff, generation); }, Qt::QueuedConnection);
        } catch (const std::exception& error) {
            const QString message = Utf8(ToValidUtf8(error.what()));
            QMetaObject::invokeMethod(
                this, [this, message, generation] { Failed(message, generation); },
                Qt::QueuedConnection);
        }
        *done = true;
    });
    workers_.push_back({std::move(thread), std::move(done)});
}

void DiffWindow::Show(std::shared_ptr<const ArticleDiff> diff, std::uint64_t generation) {
    if (generation != generation_) {
        return;  // the user chose another source meanwhile
    }
    shown_ = std::move(diff);
    SideBySide sideBySide = SideBySideHtml(*shown_);
    tips_ = std::move(sideBySide.tips);
    view_->setHtml(sideBySide.html);
    summary_->setText(DiffSummary(*shown_));
}

void DiffWindow::Failed(const QString& message, std::uint64_t generation) {
    if (generation != generation_) {
        return;
    }
    shown_.reset();
    tips_.clear();
    view_->clear();
    summary_->setText(QStringLiteral("Cannot compare: ") + message);
}

QString DiffWindow::TipFor(const QUrl& link) const {
    bool ok = false;
    const int index = link.fragment().toInt(&ok);
    return ok && index >= 0 && index < tips_.size() ? tips_[index] : QString();
}

}  // namespace pf
