/*
 * Checks that file dialogs show each filter label exactly as written, runs of blanks included,
 * while filtering by a separate pattern list. The first case builds a widget-based QFileDialog
 * over a temporary folder and applies two label and pattern pairs through setFileFilters. It then
 * reads the type combo box and the QFileSystemModel's name filters before and after switching
 * type. The data-driven case opens FileSettingsDialogs' load or save dialog, which blocks in its
 * own event loop, so a queued call reads the list from the active modal dialog and cancels it.
 */
#include "gui/file_filters.h"
#include "gui/tform1.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

// The type list of the settings dialogs shows the filter texts exactly, double
// blanks included, while the dialog still filters by the patterns.
class TestFileFilters : public QObject {
    Q_OBJECT

private slots:
    void dialogShowsExactTextsAndFiltersByPattern();
    void settingsDialogsShowExactTexts_data();
    void settingsDialogsShowExactTexts();
};

// Finds the type combo box by its object name; if there is none, as with a native dialog, the list
// stays empty and the comparison fails instead of crashing.
static QStringList shownTypes(const QFileDialog& dialog)
{
    QStringList texts;
    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; types != nullptr && i < types->count(); ++i)
        texts << types->itemText(i);
    return texts;
}

void TestFileFilters::dialogShowsExactTextsAndFiltersByPattern()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFileDialog dialog;
    // The combo box and the file system model exist only in Qt's own widget dialog, so the native
    // one is turned off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(folder.path());
    setFileFilters(dialog, {{QStringLiteral("Eins  *.a"), QStringLiteral("*.a")},
                            {QStringLiteral("Zwei   *.b *.c"), QStringLiteral("*.b *.c")}});

    QCOMPARE(shownTypes(dialog), (QStringList{"Eins  *.a", "Zwei   *.b *.c"}));
    const auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    // Only the first filter's pattern is active at first.
    QCOMPARE(model->nameFilters(), QStringList{"*.a"});

    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    types->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the test emits it to do what a user's
    // choice would.
    emit types->activated(1);
    // The pattern text "*.b *.c" becomes two separate name filters.
    QCOMPARE(model->nameFilters(), (QStringList{"*.b", "*.c"}));
}

void TestFileFilters::settingsDialogsShowExactTexts_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("texts");
    const QString settings = QString::fromUtf8("Einstellung dig. Messgerät  *.dig");
    QTest::newRow("Load") << true << QStringList{settings, QStringLiteral("Alle Dateien  *.*")};
    // The save dialog offers only the settings type; the load dialog also offers all files.
    QTest::newRow("Save") << false << QStringList{settings};
}

void TestFileFilters::settingsDialogsShowExactTexts()
{
    QFETCH(bool, open);
    QFETCH(QStringList, texts);

    QStringList shown;
    // Runs inside the dialog's own event loop: read the type list, then cancel.
    QMetaObject::invokeMethod(
        this,
        [&shown] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            shown = shownTypes(*dialog);
            dialog->reject();
        },
        Qt::QueuedConnection);
    FileSettingsDialogs dialogs;
    const QString chosen = open ? dialogs.openFileName(nullptr, QStringLiteral("default"))
                                : dialogs.saveFileName(nullptr, QStringLiteral("default"));
    // reject() cancels the dialog, so the call returns an empty name.
    QCOMPARE(chosen, QString());
    QCOMPARE(shown, texts);
}

QTEST_MAIN(TestFileFilters)
#include "test_file_filters.moc"
