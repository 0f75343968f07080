/*
 * Exercises the program's auxiliary dialogs (help, about and serial port selection) together with
 * the SVG pictures and the pixmaps drawn from them, mostly through Qt Test data-driven slots.
 * makeWindow builds a dialog from a short key, so the table-driven tests can share one set of rows
 * across all three windows. child looks controls up by object name and aborts the run if one is
 * absent. initTestCase loads the pictures and routes the program's beep into beeps_, which cleanup
 * zeroes after every test so each test counts only its own beeps. Each test or row builds its own
 * dialog; only the picture cache is shared between them.
 */
#include "gui/baked_pictures.h"
#include "gui/picture_drawing.h"
#include "gui/pictures.h"
#include "gui/tcompreselect.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/user_notice.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QtTest>

#include <memory>

namespace {

// Only "help" and "about" are matched; any other key, such as the "port" used in the data tables,
// yields the port selection dialog.
std::unique_ptr<QDialog> makeWindow(const QString& name)
{
    if (name == QStringLiteral("help"))
        return std::make_unique<TQMZ1Help>();
    if (name == QStringLiteral("about"))
        return std::make_unique<TQMZ1about>();
    return std::make_unique<TComPreSelect>();
}

template <typename T>
T* child(const QObject& parent, const char* name)
{
    // Searches recursively through all descendants and matches the object name exactly.
    T* found = parent.findChild<T*>(QLatin1String(name));
    // qFatal ends the whole test process instead of failing one test, so a missing control stops
    // the run at once.
    if (!found)
        qFatal("control %s missing", name);
    return found;
}

QPoint centerOf(QWidget* w)
{
    // The point is in the widget's own coordinates, which is what QTest::mouseClick expects for
    // its position argument.
    return w->rect().center();
}

} // namespace

class TestAuxWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void picturesRender_data();
    void picturesRender();
    void picturesDrawnOncePerSizeAndRatio();
    void bakedPicturesMatchTheirDrawings_data();
    void bakedPicturesMatchTheirDrawings();
    void windowFrame_data();
    void windowFrame();
    void controlGeometry_data();
    void controlGeometry();
    void helpText();
    void aboutTexts();
    void backButtonsClose_data();
    void backButtonsClose();
    void portSelectionText();
    void portSelectionWithoutChoiceBeeps();
    void portSelectionEmitsChosenPort_data();
    void portSelectionEmitsChosenPort();

private:
    // Incremented by the beep handler set in initTestCase and read by the port selection tests to
    // tell whether OK was refused.
    int beeps_ = 0;
};

void TestAuxWindows::initTestCase()
{
    // Called once, before any test, because picture() and the windows' icons rely on the pictures
    // being set up first.
    initPictures();
    // Replaces the audible beep with a counter, so a refused action can be asserted as a number.
    setBeepHandler([this] { ++beeps_; });
}

void TestAuxWindows::cleanup()
{
    // Runs after every test function, so a beep from one test cannot leak into the next one's
    // count.
    beeps_ = 0;
}

void TestAuxWindows::picturesRender_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // The sizes are the SVGs' declared default sizes; the slot compares them exactly, so changing
    // a picture's width or height in its SVG must be mirrored here.
    QTest::newRow("gwnorm") << QStringLiteral("gwnorm") << QSize(30, 20);
    QTest::newRow("gwinv") << QStringLiteral("gwinv") << QSize(30, 20);
    QTest::newRow("gwno") << QStringLiteral("gwno") << QSize(30, 20);
    QTest::newRow("kontaktonbild") << QStringLiteral("kontaktonbild") << QSize(36, 20);
    QTest::newRow("kontaktoffbild") << QStringLiteral("kontaktoffbild") << QSize(36, 20);
    QTest::newRow("kontaktnobild") << QStringLiteral("kontaktnobild") << QSize(36, 20);
    QTest::newRow("digits") << QStringLiteral("digits") << QSize(121, 33);
    QTest::newRow("logo") << QStringLiteral("logo") << QSize(145, 81);
    QTest::newRow("icon") << QStringLiteral("icon") << QSize(32, 32);
}

void TestAuxWindows::picturesRender()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // Reads from the Qt resource system, so the SVG has to be compiled into the test binary for
    // isValid to pass.
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);

    // Something is drawn: not every pixel stays transparent.
    QImage image(size, QImage::Format_ARGB32);
    // QImage does not initialise its pixel memory, so without this fill stray bytes could look
    // like drawn pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    bool drawn = false;
    // The !drawn conditions in both loops stop the scan at the first pixel with non-zero alpha
    // instead of walking the whole image.
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) != 0;
    QVERIFY(drawn);

    // Letters are outlines: drawing a picture must not pull in a font.
    QFile file(QStringLiteral(":/pictures/%1.svg").arg(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A plain byte search: any "<text" element in the file fails the row, whatever its attributes.
    QVERIFY(!file.readAll().contains("<text"));
}

void TestAuxWindows::picturesDrawnOncePerSizeAndRatio()
{
    const QPixmap once = picture(QStringLiteral("logo.svg"), {145, 81}, 1.0);
    QCOMPARE(once.size(), QSize(145, 81));
    QCOMPARE(once.devicePixelRatio(), 1.0);
    // A second request with the same name, size and ratio must return the cached pixmap; an equal
    // cacheKey shows it was not redrawn.
    QCOMPARE(picture(QStringLiteral("logo.svg"), {145, 81}, 1.0).cacheKey(), once.cacheKey());

    // Another pixel ratio is drawn anew, at the screen's resolution.
    const QPixmap sharp = picture(QStringLiteral("logo.svg"), {145, 81}, 2.0);
    // The logical size is multiplied by the ratio: 145x81 at 2.0 gives 290x162 device pixels.
    QCOMPARE(sharp.size(), QSize(290, 162));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QVERIFY(sharp.cacheKey() != once.cacheKey());
    // Device pixel (145, 20) at ratio 2 lies over logical point (72.5, 10), so it is checked
    // against pixel (72, 10) of the ratio 1 drawing.
    QCOMPARE(sharp.toImage().pixelColor(145, 20), once.toImage().pixelColor(72, 10));
    // The scaling is independent of the picture's own proportions: 30x20 at ratio 2 is 60x40 even
    // though the logo is 145x81.
    QCOMPARE(picture(QStringLiteral("logo.svg"), {30, 20}, 2.0).size(), QSize(60, 40));

    // The program's icon is drawn at each size the window system asks for.
    const QIcon icon = programIcon();
    QCOMPARE(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
    QCOMPARE(icon.pixmap(QSize(128, 128)).size(), QSize(128, 128));
    // The icon's 16x16 pixmap shares the cache key of picture("icon.svg", 16x16, 1.0), so the icon
    // draws through the same cache.
    QCOMPARE(icon.pixmap(QSize(16, 16)).cacheKey(), picture(QStringLiteral("icon.svg"), {16, 16}, 1.0).cacheKey());
}

void TestAuxWindows::bakedPicturesMatchTheirDrawings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("ratio");
    // One row for every pair of a baked size and a baked ratio; an entry named "logo.svg" at
    // 145x81 with ratio 2 would get the row title "logo.svg 145x81 @2".
    for (const BakedPictureSize& p : bakedPictureSizes)
        for (int ratio : bakedPictureRatios)
            QTest::addRow("%s %dx%d @%d", p.name, p.width, p.height, ratio)
                << QString::fromLatin1(p.name) << QSize(p.width, p.height) << ratio;
}

void TestAuxWindows::bakedPicturesMatchTheirDrawings()
{
    // The pictures drawn by the build are those the SVG gives now, pixel for
    // pixel, and picture() shows them.
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, ratio);
    // The name carries its ".svg" suffix here, unlike in picturesRender, because it is appended
    // directly to the resource path below.
    const QImage baked = bakedPicture(name, size, ratio);
    QVERIFY(!baked.isNull());
    QSvgRenderer svg(QStringLiteral(":/pictures/") + name);
    QVERIFY(svg.isValid());
    // The reference image is drawn now from the SVG at the device pixel size picturePixelSize
    // gives, and QCOMPARE requires equal pixels.
    QCOMPARE(baked, drawPicture(svg, picturePixelSize(size, ratio)));
    // The pixmap is converted to premultiplied ARGB32 so that both sides are compared in one pixel
    // format.
    QCOMPARE(picture(name, size, ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), baked);

    // A size that was not baked is drawn from the SVG.
    QVERIFY(bakedPicture(name, size + QSize(1, 0), ratio).isNull());
    QVERIFY(bakedPicture(name, size, ratio + 0.5).isNull());
}

void TestAuxWindows::windowFrame_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry"); // position of the window, size of its client area

    // The expected client size is also the minimum and maximum size, because windowFrame checks
    // that the window cannot be resized.
    QTest::newRow("help") << QStringLiteral("help") << QStringLiteral("QMZ1Help")
                          << QString::fromUtf8("QMZ digitales Messgerät 48x24 - Hilfe") << QRect(77, 71, 462, 335);
    QTest::newRow("about") << QStringLiteral("about") << QStringLiteral("QMZ1about")
                           << QString::fromUtf8("QMZ digitales Messgerät 48x24  Programmierung - Info")
                           << QRect(31, 56, 536, 279);
    QTest::newRow("port selection") << QStringLiteral("port") << QStringLiteral("ComPreSelect")
                                    << QString::fromUtf8("QMZ digitales Messgerät 48x24") << QRect(4, 39, 596, 255);
}

void TestAuxWindows::windowFrame()
{
    QFETCH(QString, window);
    QFETCH(QRect, geometry);
    const auto w = makeWindow(window);
    QTEST(w->objectName(), "objectName");
    QTEST(w->windowTitle(), "caption");
    // The expected position is the rectangle's top-left corner.
    QCOMPARE(w->pos(), geometry.topLeft());
    QCOMPARE(w->size(), geometry.size());
    // Minimum and maximum equal to the size fix the window at that size.
    QCOMPARE(w->minimumSize(), geometry.size());
    QCOMPARE(w->maximumSize(), geometry.size());
    const Qt::WindowFlags flags = w->windowFlags();
    // The close button must stay; the minimise, maximise and context help buttons must not be
    // shown.
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    // The window icon must be set, not left empty.
    QVERIFY(!w->windowIcon().isNull());
}

void TestAuxWindows::controlGeometry_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");

    // Ende starts at y 304, just below Memo1, which ends at 8 + 289 = 297.
    QTest::newRow("help Memo1") << QStringLiteral("help") << QStringLiteral("Memo1") << QRect(8, 8, 441, 289);
    QTest::newRow("help Ende") << QStringLiteral("help") << QStringLiteral("Ende") << QRect(8, 304, 441, 25);
    QTest::newRow("about Panel1") << QStringLiteral("about") << QStringLiteral("Panel1") << QRect(8, 8, 521, 233);
    QTest::newRow("about back") << QStringLiteral("about") << QStringLiteral("back") << QRect(8, 248, 521, 25);
    // A width and height of -1 make geometry.width() non-positive, so controlGeometry checks only
    // the label's position and lets it take its size from its text.
    QTest::newRow("about Label1") << QStringLiteral("about") << QStringLiteral("Label1") << QRect(16, 8, -1, -1);
    QTest::newRow("about Label7") << QStringLiteral("about") << QStringLiteral("Label7") << QRect(128, 8, -1, -1);
    QTest::newRow("about Label2") << QStringLiteral("about") << QStringLiteral("Label2") << QRect(16, 32, -1, -1);
    QTest::newRow("about Label8") << QStringLiteral("about") << QStringLiteral("Label8") << QRect(128, 32, -1, -1);
    QTest::newRow("about Label3") << QStringLiteral("about") << QStringLiteral("Label3") << QRect(16, 56, -1, -1);
    QTest::newRow("about Label9") << QStringLiteral("about") << QStringLiteral("Label9") << QRect(128, 56, -1, -1);
    QTest::newRow("about Label15") << QStringLiteral("about") << QStringLiteral("Label15") << QRect(16, 104, -1, -1);
    QTest::newRow("port okbutton") << QStringLiteral("port") << QStringLiteral("okbutton") << QRect(504, 160, 73, 57);
    QTest::newRow("port Panel1") << QStringLiteral("port") << QStringLiteral("Panel1") << QRect(504, 8, 73, 137);
    QTest::newRow("port Memo1") << QStringLiteral("port") << QStringLiteral("Memo1") << QRect(8, 8, 481, 209);
}

void TestAuxWindows::controlGeometry()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    const auto w = makeWindow(window);
    // The position is relative to the control's parent widget, so the about labels are placed
    // inside Panel1.
    auto* child = w->findChild<QWidget*>(control);
    QVERIFY(child);
    QCOMPARE(child->pos(), geometry.topLeft());
    // Only rows with a positive width give a size to check.
    if (geometry.width() > 0)
        QCOMPARE(child->size(), geometry.size());
}

void TestAuxWindows::helpText()
{
    TQMZ1Help help;
    QPlainTextEdit* memo = child<QPlainTextEdit>(help, "Memo1");
    // Splitting on '\n' keeps empty lines, so the " " line after the heading must match exactly.
    const QStringList lines = memo->toPlainText().split(u'\n');
    QVERIFY(lines.size() > 4);
    QCOMPARE(lines.mid(0, 4),
             (QStringList{QString::fromUtf8("HILFE - derzeit noch nicht verfügbar!"), QStringLiteral(" "),
                          QStringLiteral("Bitte beachten sie vorerst die Kontexthilfe im unteren gelben Feld, wenn"),
                          QString::fromUtf8("Sie mit der Maus über die Eingabefelder fahren.")}));
    QVERIFY(memo->toPlainText().contains(QStringLiteral("example.com")));

    // Read-only but selectable, with a vertical scroll bar; "Zurück" comes first in the tab order.
    QVERIFY(memo->isReadOnly());
    QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The scroll bar has to stay visible even when the text fits.
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(child<QPushButton>(help, "Ende")->text(), QString::fromUtf8("Zurück"));
    QPushButton* ende = child<QPushButton>(help, "Ende");
    help.show();
    // Keyboard focus is only given once the window is active; before that focusWidget would not
    // show the initial focus.
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QCOMPARE(QApplication::focusWidget(), ende);
    // The Tab key is sent to the dialog, which moves focus from the button to the memo.
    QTest::keyClick(&help, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), memo);
}

void TestAuxWindows::aboutTexts()
{
    TQMZ1about about;
    // A missing label yields "<missing>", so the comparison fails with a readable value instead of
    // ending the run the way child would.
    auto text = [&about](const char* name) {
        auto* label = about.findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<missing>");
    };
    QCOMPARE(text("Label1"), QStringLiteral("Programmname:"));
    QCOMPARE(text("Label7"), QStringLiteral("QMZ4824"));
    QCOMPARE(text("Label2"), QStringLiteral("Programmcode:"));
    // Only the format is fixed: exactly six digits and nothing else.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(text("Label8")).hasMatch());
    QCOMPARE(text("Label3"), QStringLiteral("Versionsnummer:"));
    QCOMPARE(text("Label9"), QStringLiteral("0.4"));
    QCOMPARE(text("Label15"), QString::fromUtf8("entwickelt für:"));
    QCOMPARE(child<QPushButton>(about, "back")->text(), QString::fromUtf8("Zurück"));

    // Yellow labels on olive, silver support lines.
    about.ensurePolished();
    const auto labels = child<QWidget>(about, "Panel1")->findChildren<QLabel*>();
    for (QLabel* label : labels)
        label->ensurePolished();
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Label1"))->palette().color(QPalette::WindowText),
             QColor(255, 255, 0));
    int silver = 0;
    for (QLabel* label : labels)
        if (label->palette().color(QPalette::WindowText) == QColor(192, 192, 192)) {
            ++silver;
            QVERIFY(label->y() >= 208);
        }
    // At least one silver line has to exist, so the loop cannot pass vacuously on an empty or
    // recoloured panel.
    QVERIFY(silver > 0);
}

void TestAuxWindows::backButtonsClose_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::newRow("help Zurück") << QStringLiteral("help") << QStringLiteral("Ende");
    QTest::newRow("about Zurück") << QStringLiteral("about") << QStringLiteral("back");
}

void TestAuxWindows::backButtonsClose()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    const auto w = makeWindow(window);
    // Shown as the main window shows it: modal, without a nested event loop;
    // it can be shown again after closing.
    for (int round = 0; round < 2; ++round) {
        w->show();
        QVERIFY(w->isVisible());
        // Application modality is checked after show, since it is what makes the window block the
        // rest of the program without exec().
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        auto* b = w->findChild<QPushButton*>(button);
        QVERIFY(b);
        // A real mouse click at the button's centre, so the button's clicked signal goes through
        // its normal path.
        QTest::mouseClick(b, Qt::LeftButton, {}, centerOf(b));
        QVERIFY(!w->isVisible());
    }
    // The keyboard's close command does the same.
    w->show();
    // QDialog treats Escape as reject, which hides the window just as the button did.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
}

void TestAuxWindows::portSelectionText()
{
    TComPreSelect select;
    // Empty QStrings stand for blank lines; trailing spaces in some lines are part of the expected
    // text and must match exactly.
    const QStringList expected{
        QStringLiteral("!!! Auswahl der seriellen Schnittstelle !!!"),
        QString(),
        QString::fromUtf8("Bevor Sie mit dem Programm arbeiten können, müssen Sie eine freie serielle "),
        QString::fromUtf8("Schnittstelle auswählen, an welche Sie das Programmierinterface "),
        QStringLiteral("angeschlossen haben."),
        QString::fromUtf8("Achten Sie darauf, daß auf dem ausgewählten Port kein anderes Gerät (z.B. "),
        QStringLiteral("Maus) angeschlossen ist, da dieses sonst evtl. nicht mehr korrekt arbeitet und "),
        QString::fromUtf8("der PC dann neu gestartet werden muß."),
        QString(),
        QStringLiteral("Beim Beenden des Programms werden alle Einstellung mit gespeichert und "),
        QString::fromUtf8("beim nächsten Start übernommen. "),
        QStringLiteral("Dieses Fenster erscheint danach nicht mehr!"),
    };
    QPlainTextEdit* memo = child<QPlainTextEdit>(select, "Memo1");
    // The whole memo must equal the list, including the number of lines.
    QCOMPARE(memo->toPlainText().split(u'\n'), expected);
    QVERIFY(memo->isReadOnly());
    // Tab focus is masked out of the policy, so Tab passes over the memo.
    QVERIFY(!(memo->focusPolicy() & Qt::TabFocus));
    memo->ensurePolished();
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(128, 0, 0));
    // Checked in pixels, not points, so the text size does not change with the screen's
    // resolution.
    QCOMPARE(memo->font().pixelSize(), 13);

    QCOMPARE(child<QPushButton>(select, "okbutton")->text(), QStringLiteral("Auswahl O.K."));
    QCOMPARE(child<QRadioButton>(select, "pre1")->text(), QStringLiteral("COM 1"));
    QCOMPARE(child<QRadioButton>(select, "pre2")->text(), QStringLiteral("COM 2"));
    // Both radio buttons sit on Panel1, with pre2 below pre1.
    QCOMPARE(child<QRadioButton>(select, "pre1")->parentWidget(), child<QWidget>(select, "Panel1"));
    QCOMPARE(child<QRadioButton>(select, "pre2")->parentWidget(), child<QWidget>(select, "Panel1"));
    QVERIFY(child<QRadioButton>(select, "pre2")->y() > child<QRadioButton>(select, "pre1")->y());
    // Neither port is preselected, so the user must choose one before OK is accepted.
    QVERIFY(!child<QRadioButton>(select, "pre1")->isChecked());
    QVERIFY(!child<QRadioButton>(select, "pre2")->isChecked());
    // Tab order: the button first, then the radio buttons; the memo is skipped.
    select.show();
    QVERIFY(QTest::qWaitForWindowActive(&select));
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>(select, "okbutton"));
    QTest::keyClick(&select, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QRadioButton>(select, "pre1"));
}

void TestAuxWindows::portSelectionWithoutChoiceBeeps()
{
    TComPreSelect select;
    QSignalSpy chosen(&select, &TComPreSelect::portChosen);
    select.show();
    // OK with no port chosen must only beep: no signal, and the window stays open.
    QTest::mouseClick(child<QPushButton>(select, "okbutton"), Qt::LeftButton, {},
                      centerOf(child<QPushButton>(select, "okbutton")));
    QCOMPARE(beeps_, 1);
    QCOMPARE(chosen.count(), 0);
    QVERIFY(select.isVisible());

    // A choice afterwards still works.
    child<QRadioButton>(select, "pre1")->click();
    // Calls the OK handler directly instead of clicking, and gets the same result as a mouse
    // click.
    select.okbuttonClick();
    // The count stays at 1, so a valid choice does not beep again.
    QCOMPARE(beeps_, 1);
    QCOMPARE(chosen.count(), 1);
    QVERIFY(!select.isVisible());
}

void TestAuxWindows::portSelectionEmitsChosenPort_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("portName");
    QTest::newRow("COM 1") << QStringLiteral("pre1") << QStringLiteral("COM1");
    QTest::newRow("COM 2") << QStringLiteral("pre2") << QStringLiteral("COM2");
}

void TestAuxWindows::portSelectionEmitsChosenPort()
{
    QFETCH(QString, radio);
    QFETCH(QString, portName);
    TComPreSelect select;
    select.show();
    bool visibleWhenChosen = false;
    QStringList chosen;
    // The lambda records the window's visibility while the signal is emitted; this object is the
    // connection's context.
    connect(&select, &TComPreSelect::portChosen, this, [&](const QString& name) {
        chosen << name;
        visibleWhenChosen = select.isVisible();
    });
    auto* button = select.findChild<QRadioButton*>(radio);
    QVERIFY(button);
    // Clicks 6 pixels from the left edge, at mid height, so the press lands inside the radio
    // button's own area.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QVERIFY(button->isChecked());
    QTest::mouseClick(child<QPushButton>(select, "okbutton"), Qt::LeftButton, {},
                      centerOf(child<QPushButton>(select, "okbutton")));
    QCOMPARE(chosen, QStringList{portName});
    QVERIFY(visibleWhenChosen); // the signal comes before the window closes
    QVERIFY(!select.isVisible());
    // Closing after a choice accepts the dialog instead of rejecting it.
    QCOMPARE(select.result(), int(QDialog::Accepted));
    // A valid choice must not beep.
    QCOMPARE(beeps_, 0);
}

QTEST_MAIN(TestAuxWindows)
#include "test_aux_windows.moc"
