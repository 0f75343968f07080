/*
 * Builds the QLocale used for numbers and dates. For German it is German/Germany; for English it
 * is the user's first UI language if that is English, otherwise English/United States. Group
 * separators are always omitted. dateTimePattern uses fixed German patterns and widens the
 * locale's short English formats to a four-digit year and optional seconds, and the two text
 * helpers use the locale returned by programLocale() when called without an argument.
 */
#include "config/program_locale.h"

QLocale englishLocaleOf(const QStringList& uiLanguages)
{
    if (!uiLanguages.isEmpty()) {
        const QLocale first(uiLanguages.first());
        if (first.language() == QLocale::English)
            return first;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QLocale programLocale(ProgramLanguage language)
{
    QLocale locale = language == ProgramLanguage::English ? englishLocaleOf(QLocale::system().uiLanguages())
                                                          : QLocale(QLocale::German, QLocale::Germany);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString dateTimePattern(const QLocale& locale, bool seconds)
{
    if (locale.language() == QLocale::German)
        return seconds ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : QStringLiteral("dd.MM.yyyy HH:mm");
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // Example: a short date of "M/d/yy" becomes "M/d/yyyy".
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // Example: "h:mm AP" becomes "h:mm:ss AP" when seconds are asked for.
    if (seconds && !time.contains(QLatin1String("ss")))
        time.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return date + QLatin1Char(' ') + time;
}

QString localDateTimeText(const QDateTime& time, bool seconds)
{
    if (!time.isValid())
        return QString::fromUtf8("–");
    const QLocale locale = programLocale();
    return locale.toString(time.toLocalTime(), dateTimePattern(locale, seconds));
}

QString localNumber(double value)
{
    // Seven significant digits in 'g' format without grouping: 1234.5678 gives "1234,568" in
    // German and "1234.568" in English.
    return programLocale().toString(value, 'g', 7);
}
