#include "library/snapshot/FoldedText.h"

#include <QString>
#include <algorithm>

namespace FoldedText {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first sixteen bytes of a folded (or ASCII) name, lower case, as two numbers that order as
// the names do; shorter names are filled with zeros, which sort first.
std::array<uint64_t, 2> sortPrefix(std::string_view name) {
    std::array<uint64_t, 2> prefix{0, 0};
    for (size_t i = 0; i < 16 && i < name.size(); ++i) {
        prefix[i / 8] |= static_cast<uint64_t>(static_cast<unsigned char>(lower(name[i]))) << (8 * (7 - i % 8));
    }
    return prefix;
}

std::string fold(std::string_view utf8) {
    if (isAscii(utf8)) {
        std::string folded(utf8);
        std::transform(folded.begin(), folded.end(), folded.begin(), lower);
        return folded;
    }
    const QString decomposed =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing) {
            bare.append(c);
        }
    }
    return bare.toCaseFolded().toStdString();
}

bool containsFolded(std::string_view text, std::string_view folded) {
    if (folded.empty()) {
        return true;
    }
    if (text.size() < folded.size()) {
        return false;
    }
    const char first = folded.front();
    for (size_t at = 0; at + folded.size() <= text.size(); ++at) {
        if (lower(text[at]) != first) {
            continue;
        }
        size_t i = 1;
        while (i < folded.size() && lower(text[at + i]) == folded[i]) {
            ++i;
        }
        if (i == folded.size()) {
            return true;
        }
    }
    return false;
}

int compareFolded(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(lower(a[i]));
        const auto y = static_cast<unsigned char>(lower(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::vector<std::string> searchWords(std::string_view query) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) {
            words.push_back(fold(word));
            word.clear();
        }
    };
    for (const char c : query) {
        // Quotes, a wildcard and blanks only separate words: `""` is the empty search. A plus is
        // a blank too: clients that write their query as a form write the blanks so.
        if (c == '"' || c == '*' || c == '+' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

} // namespace FoldedText
