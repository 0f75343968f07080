// The dates and numbers the program writes for its readers: German as it
// always was, English in the user's English (US English when the user's
// first language is no English), a four-digit year everywhere.
#include "config/program_locale.h"
#include "config/setting_rows.h"

#include <QtTest>

class TestProgramLocale : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German); }

    void englishLocaleOfTheUsersLanguages_data();
    void englishLocaleOfTheUsersLanguages();
    void dateAndTimeInTheLocalesOrder_data();
    void dateAndTimeInTheLocalesOrder();
    void numbersInTheProgramsLanguage_data();
    void numbersInTheProgramsLanguage();
};

void TestProgramLocale::englishLocaleOfTheUsersLanguages_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("locale");
    QTest::newRow("en") << QStringList{"en"} << "en_US";
    QTest::newRow("en-GB") << QStringList{"en-GB", "en"} << "en_GB";
    QTest::newRow("en-AU") << QStringList{"en-AU"} << "en_AU";
    QTest::newRow("German first") << QStringList{"de-DE", "en-GB"} << "en_US";
    QTest::newRow("C") << QStringList{"C"} << "en_US";
    QTest::newRow("none") << QStringList{} << "en_US";
}

void TestProgramLocale::englishLocaleOfTheUsersLanguages()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, locale);
    QCOMPARE(englishLocaleOf(uiLanguages).name(), locale);
}

void TestProgramLocale::dateAndTimeInTheLocalesOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<QString>("text");
    // Before ten o'clock and on a day before the tenth, so that the padding shows.
    QTest::newRow("German") << "de_DE" << false << "05.03.2026 09:07";
    QTest::newRow("German, seconds") << "de_DE" << true << "05.03.2026 09:07:04";
    QTest::newRow("US English") << "en_US" << false << "3/5/2026 9:07 AM";
    QTest::newRow("US English, seconds") << "en_US" << true << "3/5/2026 9:07:04 AM";
    QTest::newRow("British English") << "en_GB" << false << "05/03/2026 09:07";
    QTest::newRow("British English, seconds") << "en_GB" << true << "05/03/2026 09:07:04";
    QTest::newRow("Australian English") << "en_AU" << false << "5/3/2026 9:07 AM";
}

void TestProgramLocale::dateAndTimeInTheLocalesOrder()
{
    QFETCH(QString, locale);
    QFETCH(bool, seconds);
    QFETCH(QString, text);
    const QLocale l(locale);
    const QDateTime time(QDate(2026, 3, 5), QTime(9, 7, 4));
    QCOMPARE(l.toString(time, dateTimePattern(l, seconds)), text);
}

void TestProgramLocale::numbersInTheProgramsLanguage_data()
{
    QTest::addColumn<ProgramLanguage>("language");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("display");
    QTest::newRow("German") << ProgramLanguage::German << "05.03.2026 09:07:04"
                            << "12345,5"
                            << "100,0";
    // The tests run with LANGUAGE=de: an English program under a German
    // user writes US English.
    QTest::newRow("English") << ProgramLanguage::English << "3/5/2026 9:07:04 AM"
                             << "12345.5"
                             << "100.0";
}

void TestProgramLocale::numbersInTheProgramsLanguage()
{
    QFETCH(ProgramLanguage, language);
    QFETCH(QString, date);
    QFETCH(QString, number);
    QFETCH(QString, display);
    installProgramLanguage(*QCoreApplication::instance(), language);
    if (language == ProgramLanguage::English && programLocale().name() != QLatin1String("en_US"))
        QSKIP("the user's own first language is English: its English decides");
    QCOMPARE(localDateTimeText(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 4)), true), date);
    QCOMPARE(localDateTimeText(QDateTime()), QString::fromUtf8("–"));
    QCOMPARE(localNumber(12345.5), number);
    QCOMPARE(displayCountText(1000, 1), display);
    QCOMPARE(displayCountText(-5, 3),
             language == ProgramLanguage::German ? QStringLiteral("-0,005") : QStringLiteral("-0.005"));
}

QTEST_MAIN(TestProgramLocale)
#include "test_program_locale.moc"
