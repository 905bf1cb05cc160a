#pragma once

// The text blocks page: five texts inserted in the middle of the articles.

#include <QWidget>
#include <array>

#include "config/SettingsTarget.h"

namespace pf {

class ByteMemo;
struct JobSettings;

class InsertionTextBlocksPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlockCount = 5;

    explicit InsertionTextBlocksPage(QWidget* parent = nullptr);

    // TextBlock1 to TextBlock5; nullptr for the others.
    ByteMemo* Memo(SettingsText which) const;
    void ReadInto(JobSettings& settings) const;

private:
    std::array<ByteMemo*, kBlockCount> blockMemos_{};
};

}  // namespace pf
