/*
 * Installs Qt's own translation catalogue for a locale through installQtTranslation and checks the
 * file it reports and the texts QCoreApplication::translate then gives. The German rows expect the
 * qtbase_de.qm file and German dialog texts. The other rows expect an empty file name and Qt's
 * English source texts. cleanup removes the installed translators after every row, so one row's
 * translation cannot change the next row's texts.
 */
#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Qt's own translations make the standard dialogs speak the user's language.
// The German catalogue comes with qt6-translations-l10n (scripts/setup.sh).
class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void germanLocaleTranslatesStandardDialogs_data();
    void germanLocaleTranslatesStandardDialogs();
    void noTranslationLeavesQtsTexts_data();
    void noTranslationLeavesQtsTexts();

private:
    // The folder Qt reports for its own catalogues; the German rows depend on it holding the
    // German file.
    static QString qtTranslations() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }
};

// Runs after each data row; without it a German translator left by an earlier row would make the
// "Cancel" check in noTranslationLeavesQtsTexts fail.
void TestQtTranslations::cleanup()
{
    // Every installed translator is a child of the application.
    for (QObject* child : QCoreApplication::instance()->children())
        if (child->inherits("QTranslator"))
            delete child;
}

void TestQtTranslations::germanLocaleTranslatesStandardDialogs_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::newRow("de_DE") << QStringLiteral("de_DE");
    QTest::newRow("de_AT falls back to de") << QStringLiteral("de_AT");
    QTest::newRow("de_CH falls back to de") << QStringLiteral("de_CH");
}

void TestQtTranslations::germanLocaleTranslatesStandardDialogs()
{
    QFETCH(QString, localeName);
    const QString file = installQtTranslation(*QCoreApplication::instance(), QLocale(localeName), qtTranslations());
    // Both regional rows must land on the plain de file, so the lookup has to fall back from the
    // region to the language.
    QVERIFY2(file.endsWith(QLatin1String("qtbase_de.qm")), qPrintable(file));
    // File dialog captions and labels, and the buttons of dialogs and message boxes.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QString::fromUtf8("Öffnen"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

void TestQtTranslations::noTranslationLeavesQtsTexts_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<bool>("emptyFolder");
    QTest::newRow("German, folder without catalogues") << QStringLiteral("de_DE") << true;
    QTest::newRow("language without catalogue") << QStringLiteral("kl_GL") << false;
}

void TestQtTranslations::noTranslationLeavesQtsTexts()
{
    QFETCH(QString, localeName);
    QFETCH(bool, emptyFolder);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The first row points at an empty temporary folder so that even German finds nothing; the
    // second uses the real folder with a language that has no catalogue.
    const QString folder = emptyFolder ? empty.path() : qtTranslations();
    // An empty string means nothing was installed, and the text then stays Qt's English source.
    QCOMPARE(installQtTranslation(*QCoreApplication::instance(), QLocale(localeName), folder), QString());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
