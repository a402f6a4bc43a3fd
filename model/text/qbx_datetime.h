#pragma once
// TDateTime: the program's date-time value, a double counting days since 30 December 1899; the
// fraction is the time of day. Values below zero keep the fraction as a positive time of day
// (-1.25 is 29 December 1899, 06:00), so that stored and exchanged values read the same everywhere.
//
// The conversions below never shift time zones: a TDateTime is a wall-clock value, it becomes a
// QDateTime in UTC with the same clock reading, and a QDateTime gives its own date and time as they
// stand in its own timeSpec(). Only QtCore is needed, so any layer may include this header.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>

#include <cmath>

namespace qbx {

using TDateTime = double;

inline constexpr qint64 kMsecsPerDay = 86400000;
// 1 January 0001 and 1 January 10000: outside this range a TDateTime names no valid date.
inline constexpr double kMinTDateTime = -693593.0;
inline constexpr double kMaxTDateTime = 2958466.0;

inline QDate tdatetimeEpoch() {
    return QDate(1899, 12, 30);
}

namespace detail {
// Splits a TDateTime into whole days from the epoch and milliseconds of the day, rounded to the
// nearest millisecond. False when the value names no date.
inline bool splitTDateTime(TDateTime value, qint64& days, qint64& msecs) {
    if (!std::isfinite(value) || value < kMinTDateTime || value >= kMaxTDateTime)
        return false;
    const double whole = std::trunc(value);
    days = static_cast<qint64>(whole);
    msecs = std::llround(std::fabs(value - whole) * static_cast<double>(kMsecsPerDay));
    if (msecs >= kMsecsPerDay) { // rounding reached midnight of the next calendar day
        msecs = 0;
        ++days;
    }
    return true;
}
} // namespace detail

// The calendar date of a TDateTime; an invalid QDate when the value names no date.
inline QDate toQDate(TDateTime value) {
    qint64 days = 0, msecs = 0;
    if (!detail::splitTDateTime(value, days, msecs))
        return QDate();
    return tdatetimeEpoch().addDays(days);
}

// The time of day of a TDateTime (00:00 for a value that names no date).
inline QTime toQTime(TDateTime value) {
    qint64 days = 0, msecs = 0;
    if (!detail::splitTDateTime(value, days, msecs))
        return QTime(0, 0);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

// The same clock reading as a UTC QDateTime; invalid when the value names no date.
inline QDateTime toQDateTime(TDateTime value) {
    qint64 days = 0, msecs = 0;
    if (!detail::splitTDateTime(value, days, msecs))
        return QDateTime();
    return QDateTime(tdatetimeEpoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)),
                     QTimeZone::utc());
}

// A date and a time of day as a TDateTime; 0 for an invalid date. An invalid time counts as 00:00.
inline TDateTime fromDateAndTime(QDate date, QTime time) {
    if (!date.isValid())
        return 0.0;
    const double days = static_cast<double>(tdatetimeEpoch().daysTo(date));
    const double fraction = time.isValid() ? static_cast<double>(time.msecsSinceStartOfDay()) / kMsecsPerDay : 0.0;
    return days >= 0 ? days + fraction : days - fraction;
}

inline TDateTime fromQDate(QDate date) {
    return fromDateAndTime(date, QTime(0, 0));
}

// The clock reading of the QDateTime in its own timeSpec(); 0 for an invalid QDateTime.
inline TDateTime fromQDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0.0;
    return fromDateAndTime(dateTime.date(), dateTime.time());
}

} // namespace qbx
