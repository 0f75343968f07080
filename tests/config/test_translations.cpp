// The English translation: every German text of the program has a finished
// translation that keeps what the program relies on (its placeholders, the
// blanks and line ends it is joined with, its keyboard accelerator), and the
// compiled-in catalogue is the one the program installs.
#include "config/program_language.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

QList<Message> readCatalogue(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    QXmlStreamReader xml(&f);
    QList<Message> messages;
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.append({context, {}, {}, true});
        } else if (xml.name() == QLatin1String("source")) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            messages.last().finished = type.isEmpty();
            messages.last().translation = xml.readElementText();
        }
    }
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return messages;
}

QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression arg(QStringLiteral("%(\\d+|p|n)"));
    QSet<QString> found;
    for (QRegularExpressionMatchIterator it = arg.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// Whether a text starts and ends with blanks and with how many line ends (a
// padding may be wider or narrower in the other language).
QString edgeBlanks(const QString& text)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*")), trail(QStringLiteral("\\s*$"));
    const auto shape = [](const QString& blanks) {
        return blanks.isEmpty() ? QStringLiteral("-") : QString::number(blanks.count(QLatin1Char('\n')));
    };
    return shape(lead.match(text).captured()) + QLatin1Char('|') + shape(trail.match(text).captured());
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void everyTextIsTranslatedFaithfully();
    void compiledCatalogueIsInstalled();
};

void TestTranslations::everyTextIsTranslatedFaithfully()
{
    const QList<Message> messages = readCatalogue(QStringLiteral(QMZ_TRANSLATION_SOURCE));
    QVERIFY(messages.size() > 500);
    QStringList faults;
    for (const Message& m : messages) {
        const QString where = m.context + QStringLiteral(": ") + m.source.left(60);
        if (!m.finished || m.translation.isEmpty())
            faults << QStringLiteral("untranslated: ") + where;
        else if (placeholders(m.source) != placeholders(m.translation))
            faults << QStringLiteral("placeholders differ: ") + where;
        else if (edgeBlanks(m.source) != edgeBlanks(m.translation))
            faults << QStringLiteral("leading or trailing blanks differ: ") + where;
        else if (m.source.contains(QLatin1Char('&')) != m.translation.contains(QLatin1Char('&')))
            faults << QStringLiteral("accelerator: ") + where;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslations::compiledCatalogueIsInstalled()
{
    QCoreApplication& app = *QCoreApplication::instance();
    const char* source = "keine Berechnung möglich";
    installProgramLanguage(app, ProgramLanguage::English);
    QCOMPARE(QCoreApplication::translate("MeterConfiguration", source), QStringLiteral("no calculation possible"));
    // Back to German: the source texts, exactly.
    installProgramLanguage(app, ProgramLanguage::German);
    QCOMPARE(QCoreApplication::translate("MeterConfiguration", source), QString::fromUtf8(source));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
