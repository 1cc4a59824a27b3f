/*
 * Turns a gage's due date and calibration interval into the colour label shown for it.
 * ApplyColourSettings first builds a YearColourScheme from the settings, and LabelColour then
 * reads that scheme. Inside LabelColour, dueDateTime turns the stored value into a date-time and
 * isZeroFrequency reads the interval. PatchColourLabel reshapes the label for the Calibration
 * page. LabelTextColour picks a readable text colour for the chosen background.
 */
#include "presentation/YearColors.h"

#include <QDateTime>

#include "common/Clock.h"

namespace calvora {

namespace {

// The due date as a date-time; nullopt when there is none.
std::optional<QDateTime> dueDateTime(const QVariant &value)
{
    // Tried in order: a QDateTime, then a QDate at midnight, then ISO text, first as a date-time
    // and then as a plain date such as "2020-05-01".
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional(dt) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? std::optional(d.startOfDay()) : std::nullopt;
    }
    // Text from a data set that keeps dates as ISO text.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt.isValid() ? std::optional(dt) : std::nullopt;
}

// The interval read as a number; empty or not a number counts as 0.
bool isZeroFrequency(const QVariant &frequency)
{
    if (!frequency.isValid() || frequency.isNull())
        return true;
    bool ok = false;
    // The value is read through its text, so numbers and numeric strings both work. Text such as
    // "abc" fails to parse and counts as zero, as does "0.0".
    const double f = frequency.toString().trimmed().toDouble(&ok);
    return !ok || f == 0.0;
}

}  // namespace

QColor ColourFromValue(int value)
{
    // Going through unsigned drops the sign, so only the low three bytes count. For example,
    // 0x0000FF gives red 255, green 0, blue 0.
    const auto v = unsigned(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int CycleLength(const std::array<int, kYearColourCount> &colours)
{
    // With a cycle of 4, the fifth colour is never picked, because yearStyle stays between 1 and
    // 4.
    return colours[0] == colours[4] ? 4 : 5;
}

YearColourScheme ApplyColourSettings(QString &startYearText, const std::array<int, kYearColourCount> &colours)
{
    YearColourScheme scheme;
    scheme.cycleLength = CycleLength(colours);
    // Only a blank text is rewritten. A text such as "abc" or "2060" stays as typed, but the cycle
    // still starts in 2011.
    if (startYearText.trimmed().isEmpty())
        startYearText = QString::number(kFirstStartYear);
    bool ok = false;
    const int year = startYearText.trimmed().toInt(&ok);
    scheme.startYear = ok && year >= kFirstStartYear && year <= kLastStartYear ? year : kFirstStartYear;
    scheme.yearColours = colours;
    return scheme;
}

ColourLabel LabelColour(const YearColourScheme &scheme, const QVariant &dueDate, const QVariant &frequency,
                        const QDate &today)
{
    ColourLabel label;
    const std::optional<QDateTime> due = dueDateTime(dueDate);
    // A due date-time later today is after the start of today, so it gets a colour. A plain date
    // for today becomes midnight and gets the silver "N/A".
    if (!due || *due <= today.startOfDay()) {
        label.style = LabelStyle::None;
        label.colour = ColourFromValue(kNoneColourValue);
        label.monthText = QStringLiteral("N/A");
        return label;
    }
    const bool zero = isZeroFrequency(frequency);
    const int year = due->date().year();
    const QString month = QString::number(due->date().month());
    // This test comes before the zero-interval test, so a zero-interval gage due before the start
    // year stays unstyled and shows "0".
    if (year < scheme.startYear) {
        label.style = LabelStyle::Unstyled;
        label.monthText = zero ? QStringLiteral("0") : month;
        return label;
    }
    if (zero) {
        label.style = LabelStyle::ZeroFrequency;
        label.colour = ColourFromValue(kZeroFrequencyColourValue);
        label.monthText = QStringLiteral("0");
        return label;
    }
    const int cycle = scheme.cycleLength == 4 ? 4 : 5;  // guards a scheme built by hand
    label.style = LabelStyle::Year;
    // The year is at least startYear here, so the remainder is never negative. For example, start
    // 2011, cycle 5, due March 2018: 7 % 5 + 1 = 3, which gives yearColours[2] and month "3".
    label.yearStyle = (year - scheme.startYear) % cycle + 1;
    label.colour = ColourFromValue(scheme.yearColours[size_t(label.yearStyle - 1)]);
    label.monthText = month;
    return label;
}

ColourLabel LabelColour(const YearColourScheme &scheme, const QVariant &dueDate, const QVariant &frequency,
                        const Clock &clock)
{
    return LabelColour(scheme, dueDate, frequency, clock.today());
}

std::optional<ColourLabel> PatchColourLabel(const YearColourScheme &scheme, const QVariant &dueDate,
                                            const QVariant &frequency, const QDate &today)
{
    // This reuses the grid's rule. Only the None case, which keeps its silver colour, and the
    // Unstyled case are changed.
    ColourLabel label = LabelColour(scheme, dueDate, frequency, today);
    switch (label.style) {
    case LabelStyle::None:
        label.monthText = QStringLiteral("--");
        return label;
    case LabelStyle::Unstyled:
        return std::nullopt;
    case LabelStyle::ZeroFrequency:
    case LabelStyle::Year:
        break;
    }
    return label;
}

QColor LabelTextColour(const QColor &background)
{
    if (!background.isValid())
        return QColor(Qt::black);
    // Perceived brightness (ITU-R BT.601 weights).
    const int brightness = (background.red() * 299 + background.green() * 587 + background.blue() * 114) / 1000;
    return brightness < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace calvora
