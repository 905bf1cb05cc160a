#include "report/NaturalOrder.h"

namespace pf {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The rank of a character outside a run of digits: "/" first, then the bytes in order, an
// ASCII capital with its small letter.
int Rank(char c) {
    return c == '/' ? -1 : static_cast<unsigned char>(LowerAscii(c));
}

}  // namespace

int CompareNaturally(std::string_view a, std::string_view b) {
    // The first difference that only breaks a tie: leading zeros, then case.
    int zerosTie = 0;
    int caseTie = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t startA = i;
            const std::size_t startB = j;
            while (i < a.size() && a[i] == '0') {
                ++i;
            }
            while (j < b.size() && b[j] == '0') {
                ++j;
            }
            const std::size_t valueA = i;
            const std::size_t valueB = j;
            while (i < a.size() && IsDigit(a[i])) {
                ++i;
            }
            while (j < b.size() && IsDigit(b[j])) {
                ++j;
            }
            // Without leading zeros, the longer number is the larger; of two as long, the
            // first digit that differs decides.
            if (i - valueA != j - valueB) {
                return i - valueA < j - valueB ? -1 : 1;
            }
            const int digits = a.substr(valueA, i - valueA).compare(b.substr(valueB, j - valueB));
            if (digits != 0) {
                return digits < 0 ? -1 : 1;
            }
            if (zerosTie == 0 && valueA - startA != valueB - startB) {
                zerosTie = valueA - startA < valueB - startB ? -1 : 1;
            }
            continue;
        }
        const int rankA = Rank(a[i]);
        const int rankB = Rank(b[j]);
        if (rankA != rankB) {
            return rankA < rankB ? -1 : 1;
        }
        if (caseTie == 0 && a[i] != b[j]) {
            caseTie = static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1;
    }
    return zerosTie != 0 ? zerosTie : caseTie;
}

}  // namespace pf
