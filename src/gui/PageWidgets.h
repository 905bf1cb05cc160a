#pragma once

// Small builders the window and its pages share, so every page names its controls, labels
// them for screen readers and shows its heading the same way.

#include <QString>

class QLabel;
class QSpinBox;
class QWidget;

namespace pf {

inline QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// Gives a widget the name tests and style sheets find it by.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(Q(name));
    return widget;
}

// A page's title line.
QLabel* Heading(const char* text, QWidget* parent);
QLabel* BoldLabel(const char* text, QWidget* parent);
// A label naming a control: a screen reader reads it as the control's name.
QLabel* LabelFor(const char* text, QWidget* control, QWidget* parent);
// A spin box for one of a run's counts, at its smallest value.
QSpinBox* CountSpin(const char* name, QWidget* parent);
// Moves a top-level window to the middle of its screen.
void CentreOnScreen(QWidget& window);
// A page named name that shows the heading above content, which it takes over.
QWidget* TitledPage(const char* name, const char* heading, QWidget* content, QWidget* parent);

}  // namespace pf
