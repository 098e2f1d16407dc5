/*
 * Folds text for comparison and turns day numbers into years, keeping no state between calls. Both
 * year functions shift the day to the 1970 epoch of std::chrono and take a day of 0 or less as no
 * year.
 */
#include "library/sources/rhythmbox/RhythmboxValues.h"

#include <algorithm>

#include <QList>
#include <chrono>

namespace RhythmboxValues {

QString fold(const QString& text) {
    // Decomposing first splits an accented letter into letter and mark, so that dropping the marks
    // leaves the bare letter: "É-b 2" becomes "eb 2".
    const QList<uint> decomposed = text.normalized(QString::NormalizationForm_D).toUcs4();
    QString folded;
    folded.reserve(text.size());
    for (uint c : decomposed) {
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other: continue;
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other: c = QChar::toLower(c); break;
        default: break;
        }
        const char32_t code = c;
        folded.append(QString::fromUcs4(&code, 1));
    }
    return folded;
}

// GLib's day numbers: 1 January of year 1 is day 1, 1 January 1970 day 719163.
constexpr int64_t dayOf1970 = 719163;

std::pair<int64_t, int64_t> yearRange(int64_t julianDay) {
    if (julianDay <= 0) {
        return {0, 0};
    }
    using namespace std::chrono;
    // Day 719200 lies in 1970, so first is 719163, next is 719528 and the range ends at 719527.
    // Going back one day from the next 1 January gives leap years their 366 days.
    const year y = year_month_day{sys_days{days{julianDay - dayOf1970}}}.year();
    const int64_t first = sys_days{y / January / 1}.time_since_epoch().count() + dayOf1970;
    const int64_t next = sys_days{(y + years{1}) / January / 1}.time_since_epoch().count() + dayOf1970;
    return {first, next - 1};
}

int yearOf(int64_t julianDay) {
    if (julianDay <= 0) {
        return 0;
    }
    using namespace std::chrono;
    const int y = static_cast<int>(year_month_day{sys_days{days{julianDay - dayOf1970}}}.year());
    return std::clamp(y, 0, 32767);
}

} // namespace RhythmboxValues
