/*
 * Tells a test which page is showing, counted from 0.
 */
#include "helpers/WindowFixture.h"

#include <QStackedWidget>

namespace pf::test {

int WindowFixture::PageIndex() const {
    return Find<QStackedWidget>("pgcMain")->currentIndex();
}

}  // namespace pf::test
