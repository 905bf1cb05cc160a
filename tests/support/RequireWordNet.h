#pragma once

// Tests that read the installed WordNet skip where it is not installed (the build's
// dependencies install it; a machine without them still runs every other test).

#include <gtest/gtest.h>

#include "lexicon/WordNetFiles.h"

#define PF_REQUIRE_WORDNET()                                            \
    do {                                                                \
        if (!::pf::WordNetInstalled()) {                                \
            GTEST_SKIP() << "WordNet is not installed on this machine"; \
        }                                                               \
    } while (false)
