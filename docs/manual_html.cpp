// Renders the manual (Markdown) as one HTML page, as the program's manual
// window shows it: manual_html IN.md OUT.html LANG
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextStream>

int main(int argc, char** argv)
{
    // No display is needed to lay out a document.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        QTextStream(stderr) << "usage: manual_html IN.md OUT.html LANG\n";
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << in.fileName() << ": " << in.errorString() << '\n';
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());
    QTextDocument document;
    document.setMarkdown(markdown);
    // The first heading names the page.
    const QString title =
        markdown.section(QLatin1Char('\n'), 0, 0).remove(QRegularExpression(QStringLiteral("^#+\\s*")));
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    QString html = document.toHtml();
    html.replace(QLatin1String("<html>"), QStringLiteral("<html lang=\"%1\">").arg(QString::fromLatin1(argv[3])));
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(html.toUtf8()) < 0) {
        QTextStream(stderr) << out.fileName() << ": " << out.errorString() << '\n';
        return 1;
    }
    return 0;
}
