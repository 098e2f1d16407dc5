#pragma once

#include <QDateTime>
#include <functional>

// The wall clock, passed in wherever timing must be testable.
using Clock = std::function<QDateTime()>;

inline QDateTime systemNow() { return QDateTime::currentDateTimeUtc(); }
