#pragma once

// The swap page: the file name keyword, paragraphs per article and articles to create.

#include <QWidget>

#include "config/SettingsTarget.h"

class QSpinBox;

namespace pf {

class ByteLineEdit;
struct JobSettings;

class SwapPage : public QWidget {
    Q_OBJECT
public:
    explicit SwapPage(QWidget* parent = nullptr);

    ByteLineEdit& KeywordEdit() const { return *keywordEdit_; }
    // ParagraphsPerArticle or ArticlesToWrite; nullptr for Copies, which the replacement level page
    // holds.
    QSpinBox* Spin(SettingsCount which) const;
    void ReadInto(JobSettings& settings) const;

private:
    ByteLineEdit* keywordEdit_ = nullptr;
    QSpinBox* paragraphsSpin_ = nullptr;
    QSpinBox* articlesSpin_ = nullptr;
};

}  // namespace pf
