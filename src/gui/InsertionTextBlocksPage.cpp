/*
 * Builds a column of labelled memos for the text blocks and hands their contents to the job
 * settings. The constructor stores the memos in blockMemos_ in display order, and both Memo and
 * ReadInto rely on that order.
 */
#include "gui/InsertionTextBlocksPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "engine/JobSettings.h"
#include "gui/ByteTextWidgets.h"
#include "gui/PageWidgets.h"

namespace pf {

InsertionTextBlocksPage::InsertionTextBlocksPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stsInsertionTextBlocks"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Heading("Insert text blocks which will be inserted in the middle of the articles.", this));
    auto* grid = new QGridLayout;
    for (int i = 0; i < kBlockCount; ++i) {
        auto* memo = new ByteMemo(this);
        // Names and captions count from 1 while the array counts from 0: i = 0 gives "memTB1" and
        // "Text Block 1:".
        memo->setObjectName(QStringLiteral("memTB%1").arg(i + 1));
        blockMemos_[static_cast<std::size_t>(i)] = memo;
        const std::string caption = "Text Block " + std::to_string(i + 1) + ":";
        grid->addWidget(LabelFor(caption.c_str(), memo, this), i, 0, Qt::AlignTop);
        grid->addWidget(memo, i, 1);
        grid->setRowStretch(i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid, 1);
}

// Any other settings text gives nullptr, so the caller must check the result.
ByteMemo* InsertionTextBlocksPage::Memo(SettingsText which) const {
    switch (which) {
        case SettingsText::TextBlock1:
            return blockMemos_[0];
        case SettingsText::TextBlock2:
            return blockMemos_[1];
        case SettingsText::TextBlock3:
            return blockMemos_[2];
        case SettingsText::TextBlock4:
            return blockMemos_[3];
        case SettingsText::TextBlock5:
            return blockMemos_[4];
        default:
            return nullptr;
    }
}

void InsertionTextBlocksPage::ReadInto(JobSettings& settings) const {
    for (std::size_t i = 0; i < blockMemos_.size(); ++i) {
        // Block i goes to entry i, and an empty memo is copied too, replacing any earlier text
        // there.
        settings.TextBlocks[i] = blockMemos_[i]->Bytes();
    }
}

}  // namespace pf
