/*
 * Tests reading, writing and applying the settings file: 19 lines stored in cp1252 with CRLF line
 * ends. ApplySettingsLines turns the lines into a MeterConfiguration and PortSettings, and
 * CollectSettingsLines turns them back into lines. Reading must cope with any line ends, garbage,
 * huge files and paths that are not readable files. Writing must stop at links, FIFOs, folders and
 * failed writes, and leave the old file and its folder as they were. Read and write failures throw
 * SettingsFileError with a German message that names the native path; bad numbers throw
 * ConversionError. FIFOs, the file size limit and the root check use POSIX calls, and permission
 * tests are skipped under root.
 */
#include "config/cp1252.h"
#include "config/number_syntax.h"
#include "config/settings_document.h"
#include "config/settings_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened yields the marker text. No expected contents in these tests equal
// it, so the comparison fails.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// QVERIFY and QCOMPARE inside this void helper return only from the helper. The failure is
// recorded, but the calling test goes on.
void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The file the first-start defaults leave behind (port COM1, both switches on).
const QByteArray DefaultFile = "4824-1\r\nV0.3\r\nCOM1\r\n4\r\n1\r\n    0\r\n    0\r\n   20\r\n 2000\r\n   10\r\n"
                               "device on\r\nsignal on\r\n 2000\r\n 2000\r\ngwnorm\r\n+ / -\r\n\r\n\r\n\r\n";

QStringList defaultLines()
{
    return decodeCp1252(DefaultFile).split(QStringLiteral("\r\n")).mid(0, SettingsLineCount);
}

// A port named "unchanged" with both switches off lets a test see which port fields applying
// actually set.
struct Applied {
    MeterConfiguration c;
    PortSettings port{QStringLiteral("unchanged"), false, false};
    Feedback fb;
};

// Applies the lines to a fresh configuration whose checked decimal point
// radio button is `checkedBefore` (a code, -1 for none).
Applied apply(const QStringList& lines, int checkedBefore = -1)
{
    Applied a;
    // Applying checks the decimal point button of the loaded code. The button's rule runs only
    // when that button was not checked before, so this starting value decides whether the preview
    // runs.
    a.c.checkedDecimalButton = checkedBefore;
    ApplySettingsLines(lines, a.c, a.port, a.fb);
    return a;
}

bool isRoot()
{
    // An effective user id of 0 means root, which ignores file permission bits; the permission
    // tests skip in that case.
    return ::geteuid() == 0;
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void firstStartDefaultsAreWrittenByteForByte();
    void roundTripKeepsEveryByte();
    void cp1252Mapping_data();
    void cp1252Mapping();
    void lineEnds_data();
    void lineEnds();
    void applyLine_data();
    void applyLine();
    void notAnIntegerStopsAtItsStep_data();
    void notAnIntegerStopsAtItsStep();
    void shortFileEmptiesTheRest();
    void storedTextComesBackFromItsLine_data();
    void storedTextComesBackFromItsLine();
    void documentKeepsItsLinesWhenReadFails();
    void checkingADecimalButtonRunsItsRule_data();
    void checkingADecimalButtonRunsItsRule();
    void oversizedInputIsBounded();
    void unreadablePaths_data();
    void unreadablePaths();
    void unwritableTargetLeavesOldFile();
    void linksAndSpecialFilesAreLeftUntouched_data();
    void linksAndSpecialFilesAreLeftUntouched();
    void overlongValueRoundTripsWithinTheReadLimit_data();
    void overlongValueRoundTripsWithinTheReadLimit();
    void failedWriteKeepsOldFile();

private:
    // One directory serves the whole test object, so files from earlier test functions and data
    // rows are still there. Tests that compare a directory listing use their own QTemporaryDir
    // instead.
    QTemporaryDir dir_;
};

void TestSettingsFile::firstStartDefaultsAreWrittenByteForByte()
{
    MeterConfiguration c;
    c.selectRangeIndex = 1;
    c.decimalPointCode = 4;
    c.skalin1 = QStringLiteral("    0");
    c.skalout1 = QStringLiteral("    0");
    c.skalin2 = QStringLiteral("   20");
    c.skalout2 = QStringLiteral(" 2000");
    c.testin1 = QStringLiteral("   10");
    const QString path = dir_.filePath(QStringLiteral("initdig.txt"));
    writeSettingsFile(path, CollectSettingsLines(c, {QStringLiteral("COM1"), true, true}));
    QCOMPARE(fileBytes(path), DefaultFile);

    // Reading it back and applying gives the same configuration.
    const Applied a = apply(readSettingsFile(path));
    QCOMPARE(a.port.portName, QStringLiteral("COM1"));
    QCOMPARE(a.c.decimalPointCode, 4);
    QCOMPARE(a.c.checkedDecimalButton, 4); // code 4: DP0
    QCOMPARE(a.c.selectRangeIndex, 1);
    QCOMPARE(a.c.testin1, QStringLiteral("   10"));
    QVERIFY(a.port.supplyOn && a.port.signalOn);
    QCOMPARE(a.c.limitMode, LimitMode::Gwnorm);
    QCOMPARE(a.c.limitPicture, LimitPicture::Gwnorm);
    QCOMPARE(a.c.polarity, Polarity::Bipolar);
}

void TestSettingsFile::roundTripKeepsEveryByte()
{
    MeterConfiguration c;
    c.selectRangeIndex = 5;
    c.decimalPointCode = 2;
    c.skalin1 = QString::fromUtf8("äöüß€"); // not aligned: stored as it stands
    c.skalout1 = QStringLiteral("-1999");
    c.skalin2 = QStringLiteral("  1,5");
    c.skalout2 = QStringLiteral(" 9999");
    c.testin1 = QStringLiteral("abc");
    c.relaisOn = QStringLiteral("  100");
    c.relaisOff = QStringLiteral(" 1500");
    c.limitMode = LimitMode::Gwinv;
    c.polarity = Polarity::Positive;
    const QStringList lines = CollectSettingsLines(c, {QStringLiteral("COM2"), false, false});
    QCOMPARE(lines.size(), SettingsLineCount);

    const QString path = dir_.filePath(QStringLiteral("roundtrip.dig"));
    writeSettingsFile(path, lines);
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.endsWith("\r\n\r\n\r\n\r\n"));
    // There is exactly one CRLF per line and no bare LF anywhere.
    QCOMPARE(bytes.count("\r\n"), SettingsLineCount);
    QVERIFY(!bytes.contains("\n\n"));
    QVERIFY(bytes.contains("\r\n\xE4\xF6\xFC\xDF\x80\r\n")); // cp1252, one byte each
    QVERIFY(bytes.contains("\r\ndevice off\r\nsignal off\r\n"));

    const QStringList read = readSettingsFile(path);
    QCOMPARE(read, lines);
    Applied a = apply(read, 2); // DP2 checked already: no rule runs on "abc"
    QCOMPARE(a.port.portName, QStringLiteral("COM2"));
    QCOMPARE(a.c.skalin1, c.skalin1);
    QCOMPARE(a.c.testin1, QStringLiteral("abc"));
    QCOMPARE(a.c.checkedDecimalButton, 2); // code 2: DP2
    QCOMPARE(a.c.limitPicture, LimitPicture::Gwinv);
    QCOMPARE(a.c.polarity, Polarity::Positive);
    QVERIFY(!a.port.supplyOn && !a.port.signalOn);
    // Collecting again gives the same file.
    QCOMPARE(CollectSettingsLines(a.c, a.port), lines);

    // Replacing an existing file gives exactly the new bytes.
    writeSettingsFile(path, defaultLines());
    // The new file is shorter than the one before, and no bytes of the old one remain after it.
    QCOMPARE(fileBytes(path), DefaultFile);
}

void TestSettingsFile::cp1252Mapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded"); // what the bytes read back as

    QTest::newRow("ascii") << QStringLiteral("COM1 +/-") << QByteArray("COM1 +/-") << QStringLiteral("COM1 +/-");
    QTest::newRow("latin1") << QString::fromUtf8("Meßgerät ©½ÿ") << QByteArray("Me\xDFger\xE4t \xA9\xBD\xFF")
                            << QString::fromUtf8("Meßgerät ©½ÿ");
    QTest::newRow("0x80..0x9f") << QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
                                << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94"
                                              "\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F")
                                << QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    // The five byte values that cp1252 leaves undefined decode to the code points of the same
    // value and encode back to those bytes, so they survive a round trip instead of becoming '?'.
    QTest::newRow("undefined codes keep their value")
        << QStringView(u"\u0081\u008D\u008F\u0090\u009D").toString() << QByteArray("\x81\x8D\x8F\x90\x9D")
        << QStringView(u"\u0081\u008D\u008F\u0090\u009D").toString();
    // Each character cp1252 cannot hold becomes one '?' byte.
    QTest::newRow("unencodable") << QString::fromUtf8("Ω→1") << QByteArray("??1") << QStringLiteral("??1");
    // A surrogate pair is one character and gives one '?', not two.
    QTest::newRow("outside the BMP counts once")
        << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b") << QStringLiteral("a?b");
    // An unpaired high surrogate also gives a single '?' and does not swallow the 'x' after it.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x") << QStringLiteral("?x");
}

void TestSettingsFile::cp1252Mapping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    QCOMPARE(encodeCp1252(text), bytes);
    QCOMPARE(decodeCp1252(bytes), decoded);

    const QString path = dir_.filePath(QStringLiteral("cp.txt"));
    // A single-line list is written as that line plus CRLF; writing does not pad the file to 19
    // lines.
    writeSettingsFile(path, {text});
    QCOMPARE(fileBytes(path), bytes + "\r\n");
}

void TestSettingsFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\nc\r\n") << abc;
    QTest::newRow("lf only") << QByteArray("a\nb\nc\n") << abc;
    QTest::newRow("cr only") << QByteArray("a\rb\rc\r") << abc;
    QTest::newRow("mixed") << QByteArray("a\rb\nc\r\n") << abc;
    QTest::newRow("no final line end") << QByteArray("a\r\nb\nc") << abc;
    // Only CR followed by LF forms one line end. LF followed by CR is two line ends with an empty
    // line between them.
    QTest::newRow("lf cr is two line ends")
        << QByteArray("a\n\rb") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // Empty lines are kept, and blanks around a value are not trimmed.
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\n x \r\n")
                                      << QStringList{QString(), QString(), QStringLiteral(" x ")};
    // An empty file gives no lines at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList();

    QByteArray many;
    QStringList first19;
    // Writes 25 numbered lines; only the first 19 are expected back.
    for (int i = 1; i <= 25; ++i) {
        many += QByteArray::number(i) + "\n";
        if (i <= SettingsLineCount)
            first19 << QString::number(i);
    }
    QTest::newRow("lines beyond the 19th ignored") << many << first19;
}

void TestSettingsFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString path = dir_.filePath(QStringLiteral("ends.txt"));
    putBytes(path, bytes);
    QCOMPARE(readSettingsFile(path), lines);
}

void TestSettingsFile::applyLine_data()
{
    QTest::addColumn<int>("line"); // 1-based line number of the file
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("limitMode");
    QTest::addColumn<QString>("polarity");
    QTest::addColumn<bool>("supply");
    QTest::addColumn<bool>("signal");
    QTest::addColumn<int>("rangeIndex");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("checkedButton"); // code of the checked radio, -1 none

    const QString norm = QStringLiteral("gwnorm");
    const QString both = QStringLiteral("+ / -");
    QTest::newRow("15 empty") << 15 << QString() << norm << both << true << true << 1 << 4 << 4;
    QTest::newRow("15 GWNORM") << 15 << QStringLiteral("GWNORM") << norm << both << true << true << 1 << 4 << 4;
    QTest::newRow("15 gwno") << 15 << QStringLiteral("gwno") << QStringLiteral("gwno") << both << true << true << 1 << 4
                             << 4;
    QTest::newRow("16 plus") << 16 << QStringLiteral("+") << norm << QStringLiteral("+") << true << true << 1 << 4 << 4;
    QTest::newRow("16 plus blank") << 16 << QStringLiteral("+ ") << norm << both << true << true << 1 << 4 << 4;
    QTest::newRow("11 empty") << 11 << QString() << norm << both << true << true << 1 << 4 << 4;
    QTest::newRow("11 Device off") << 11 << QStringLiteral("Device off") << norm << both << true << true << 1 << 4 << 4;
    QTest::newRow("11 device off") << 11 << QStringLiteral("device off") << norm << both << false << true << 1 << 4
                                   << 4;
    QTest::newRow("12 signal off") << 12 << QStringLiteral("signal off") << norm << both << true << false << 1 << 4
                                   << 4;
    // Device types outside the list, 9 and -1 here, give no selection (-1). " +5" with a leading
    // blank and a plus sign reads as 5.
    QTest::newRow("5 is 9") << 5 << QStringLiteral("9") << norm << both << true << true << -1 << 4 << 4;
    QTest::newRow("5 is -1") << 5 << QStringLiteral("-1") << norm << both << true << true << -1 << 4 << 4;
    QTest::newRow("5 is  +5") << 5 << QStringLiteral(" +5") << norm << both << true << true << 5 << 4 << 4;
    // A decimal code outside 0 to 4 is kept as the code but checks no button (-1). Codes 0 and 3
    // check the button of that code.
    QTest::newRow("4 is 7") << 4 << QStringLiteral("7") << norm << both << true << true << 1 << 7 << -1;
    QTest::newRow("4 is 0") << 4 << QStringLiteral("0") << norm << both << true << true << 1 << 0 << 0;
    QTest::newRow("4 is 3") << 4 << QStringLiteral("3") << norm << both << true << true << 1 << 3 << 3;
}

void TestSettingsFile::applyLine()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QStringList lines = defaultLines();
    lines[line - 1] = text;

    const Applied a = apply(lines);
    // QTEST compares against the column of the same name in the current row.
    QTEST(limitModeText(a.c.limitMode), "limitMode");
    QTEST(polarityText(a.c.polarity), "polarity");
    QTEST(a.port.supplyOn, "supply");
    QTEST(a.port.signalOn, "signal");
    QTEST(a.c.selectRangeIndex, "rangeIndex");
    QTEST(a.c.decimalPointCode, "code");
    QTEST(a.c.checkedDecimalButton, "checkedButton");
    // The limit picture follows the mode. In these rows only gwno gives the Gwno picture; every
    // other mode shows Gwnorm.
    const LimitPicture picture = a.c.limitMode == LimitMode::Gwno ? LimitPicture::Gwno : LimitPicture::Gwnorm;
    QCOMPARE(a.c.limitPicture, picture);

    // What is collected again: no selection is written as "-1", an odd code as it is.
    const QStringList again = CollectSettingsLines(a.c, a.port);
    QCOMPARE(again.at(4), QString::number(a.c.selectRangeIndex));
    QCOMPARE(again.at(3), QString::number(a.c.decimalPointCode));
}

void TestSettingsFile::notAnIntegerStopsAtItsStep_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("4 letter") << 4 << QStringLiteral("x");
    QTest::newRow("4 empty") << 4 << QString();
    // "4.0" and "4 " with a trailing blank are not integers, although a leading blank is accepted
    // elsewhere. "99999999999" does not fit an int.
    QTest::newRow("4 real") << 4 << QStringLiteral("4.0");
    QTest::newRow("4 trailing blank") << 4 << QStringLiteral("4 ");
    QTest::newRow("4 too large") << 4 << QStringLiteral("99999999999");
    QTest::newRow("5 letter") << 5 << QStringLiteral("eins");
    QTest::newRow("5 empty") << 5 << QString();
}

void TestSettingsFile::notAnIntegerStopsAtItsStep()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QStringList lines = defaultLines();
    // The port changes to COM2, so the test can see that step 1 ran before the exception.
    lines[2] = QStringLiteral("COM2");
    lines[line - 1] = text;

    MeterConfiguration c;
    // Every starting value differs from the file, so each check below shows whether its step ran.
    c.decimalPointCode = 2;
    c.selectRangeIndex = 3;
    c.skalin1 = QStringLiteral("   -1");
    c.limitMode = LimitMode::Gwno;
    PortSettings port{QStringLiteral("COM1"), false, false};
    Feedback fb;
    try {
        ApplySettingsLines(lines, c, port, fb);
        QFAIL("no ConversionError");
    } catch (const ConversionError& e) {
        // The error message is built from the same text that failed, so it names the refused
        // value.
        QCOMPARE(e.message(), ConversionError::notInteger(text).message());
    }
    QCOMPARE(port.portName, QStringLiteral("COM2")); // step 1 done
    QCOMPARE(c.decimalPointCode, line == 4 ? 2 : 4);
    QCOMPARE(c.selectRangeIndex, 3);
    // later steps not done
    QCOMPARE(c.skalin1, QStringLiteral("   -1"));
    QCOMPARE(c.limitMode, LimitMode::Gwno);
    QVERIFY(!port.supplyOn && !port.signalOn);
    // The decimal button is checked after the failing step, so it stays unchecked.
    QCOMPARE(c.checkedDecimalButton, -1);
}

void TestSettingsFile::shortFileEmptiesTheRest()
{
    const QString path = dir_.filePath(QStringLiteral("short.dig"));
    putBytes(path, "4824-1\nV0.3\nCOM1\n1\n0\n    5\n");
    const QStringList lines = readSettingsFile(path);
    // A short file reads as its own six lines and is not padded.
    QCOMPARE(lines.size(), 6);
    // settingsLine counts from 0: index 5 is the sixth line "    5". Indices past the end or below
    // zero give empty text.
    QCOMPARE(settingsLine(lines, 5), QStringLiteral("    5"));
    QCOMPARE(settingsLine(lines, 6), QString());
    QCOMPARE(settingsLine(lines, -1), QString());

    // DP3 (code 1) was checked already: its rule does not run.
    const Applied a = apply(lines, 1);
    QCOMPARE(a.c.skalin1, QStringLiteral("    5"));
    QCOMPARE(a.c.skalout1, QString());
    QCOMPARE(a.c.skalin2, QString());
    QCOMPARE(a.c.testin1, QString());
    QCOMPARE(a.c.relaisOn, QString());
    QCOMPARE(a.c.relaisOff, QString());
    QVERIFY(a.port.supplyOn && a.port.signalOn);
    QCOMPARE(a.c.limitMode, LimitMode::Gwnorm);
    QCOMPARE(a.c.polarity, Polarity::Bipolar);
    QCOMPARE(a.c.checkedDecimalButton, 1); // code 1: DP3
    QCOMPARE(a.c.selectRangeIndex, 0);
    QVERIFY(a.fb.memoLines.isEmpty());

    // DP3 becoming checked runs its rule, whose preview stops at the empty
    // test input: everything before is set, DP3 shows checked.
    Applied b;
    try {
        // b starts with no button checked, so checking DP3 for code 1 runs its rule.
        ApplySettingsLines(lines, b.c, b.port, b.fb);
        QFAIL("no ConversionError");
    } catch (const ConversionError& e) {
        // The test input is empty, so the preview refuses it as no real number, and that error
        // ends applying.
        QCOMPARE(e.message(), ConversionError::notReal(QString()).message());
    }
    // The preview writes its memo line before the exception leaves.
    QCOMPARE(b.fb.memoLines, QStringList({QString::fromUtf8("keine Berechnung möglich")}));
    QCOMPARE(b.c.checkedDecimalButton, 1);
    QCOMPARE(b.c.decimalPointCode, 1);
    QCOMPARE(b.c.polarity, Polarity::Bipolar);
}

void TestSettingsFile::storedTextComesBackFromItsLine_data()
{
    // Every line that applying reads and collecting writes gives the stored
    // text back on its own line; the fixed and empty lines are rewritten.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("collected");

    QTest::newRow("1 other id") << 1 << "4824-2"
                                << "4824-1";
    QTest::newRow("2 other version") << 2 << "V9"
                                     << "V0.3";
    QTest::newRow("3 port") << 3 << "COM2"
                            << "COM2";
    QTest::newRow("4 code") << 4 << "2"
                            << "2";
    QTest::newRow("5 type") << 5 << "5"
                            << "5";
    QTest::newRow("6 Skalin1") << 6 << "  1,5"
                               << "  1,5";
    QTest::newRow("7 Skalout1") << 7 << "-1999"
                                << "-1999";
    QTest::newRow("8 Skalin2") << 8 << "7"
                               << "7";
    QTest::newRow("9 Skalout2") << 9 << " 9999"
                                << " 9999";
    QTest::newRow("10 Testin1") << 10 << "   15"
                                << "   15";
    QTest::newRow("11 supply") << 11 << "device off"
                               << "device off";
    // An unknown supply text reads as on and is written as "device on"; an unknown limit mode
    // becomes gwnorm, and a polarity other than "+" becomes "+ / -".
    QTest::newRow("11 supply unknown") << 11 << "aus"
                                       << "device on";
    QTest::newRow("12 signal") << 12 << "signal off"
                               << "signal off";
    QTest::newRow("13 RelaisOn") << 13 << " 3000"
                                 << " 3000"; // above OFF: no repair
    QTest::newRow("14 RelaisOff") << 14 << "  -50"
                                  << "  -50";
    QTest::newRow("15 gwinv") << 15 << "gwinv"
                              << "gwinv";
    QTest::newRow("15 unknown") << 15 << "gwNO"
                                << "gwnorm";
    QTest::newRow("16 plus") << 16 << "+"
                             << "+";
    QTest::newRow("16 other") << 16 << "-"
                              << "+ / -";
    QTest::newRow("17 text") << 17 << "x"
                             << "";
    QTest::newRow("19 text") << 19 << "x"
                             << "";
}

void TestSettingsFile::storedTextComesBackFromItsLine()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QStringList lines = defaultLines();
    lines[line - 1] = text;

    // The document holds the lines. apply reads them into the configuration and port, and collect
    // writes those back into the same document.
    SettingsDocument doc(lines);
    MeterConfiguration c;
    PortSettings port;
    Feedback fb;
    doc.apply(c, port, fb);
    doc.collect(c, port);
    QStringList expected = defaultLines();
    QFETCH(QString, collected);
    expected[line - 1] = collected;
    QCOMPARE(doc.lines(), expected);
}

void TestSettingsFile::documentKeepsItsLinesWhenReadFails()
{
    SettingsDocument doc(defaultLines());
    // A failed read throws and leaves the lines the document already held.
    QVERIFY_THROWS_EXCEPTION(SettingsFileError, doc.read(dir_.filePath(QStringLiteral("missing.dig"))));
    QCOMPARE(doc.lines(), defaultLines());
    QCOMPARE(doc.storedInput2(), QStringLiteral("   20"));
    // A default document has no lines, so any line reads as empty text.
    QCOMPARE(SettingsDocument().line(7), QString());
}

void TestSettingsFile::checkingADecimalButtonRunsItsRule_data()
{
    QTest::addColumn<int>("checkedBefore");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("checkedAfter");
    QTest::addColumn<bool>("ruleRuns");

    // The rule runs only when the button for the loaded code was not checked before. A code
    // outside 0 to 4 unchecks every button and runs no rule.
    QTest::newRow("none checked before") << -1 << "2" << 2 << true;
    QTest::newRow("another button checked") << 4 << "0" << 0 << true;
    QTest::newRow("the same button checked") << 2 << "2" << 2 << false;
    QTest::newRow("code outside 0..4 unchecks all") << 2 << "7" << -1 << false;
}

void TestSettingsFile::checkingADecimalButtonRunsItsRule()
{
    QFETCH(int, checkedBefore);
    QFETCH(QString, code);
    QFETCH(int, checkedAfter);
    QFETCH(bool, ruleRuns);

    QStringList lines = defaultLines();
    lines[3] = code;
    // With input points (0, -3000) and (20, 2000) the slope is 250. Test input 5 gives -3000 + 5 ×
    // 250 = -1750, and display at zero below -1999 triggers the warning.
    lines[6] = QStringLiteral("-3000"); // every preview run warns
    lines[9] = QStringLiteral("    5");
    const Applied a = apply(lines, checkedBefore);

    QCOMPARE(a.c.checkedDecimalButton, checkedAfter);
    const QString warning = QString::fromUtf8(
        "!!!WARNUNG!!! Werte negativer als -1999 werden am Gerät baurtbedingt ohne MINUS angezeigt !!!");
    QCOMPARE(a.fb.memoLines, ruleRuns ? QStringList({warning}) : QStringList());
    // The warning comes with exactly one beep.
    QCOMPARE(a.fb.beeps, ruleRuns ? 1 : 0);
    // The preview ran on the loaded texts, before any device type was applied.
    QCOMPARE(a.c.testout1, ruleRuns ? alignField(FormatDisplayText(-1750, code.toInt()), 6) : QStringLiteral("      "));
}

void TestSettingsFile::oversizedInputIsBounded()
{
    // Binary garbage: no failure, at most 19 lines.
    const QString binary = dir_.filePath(QStringLiteral("binary.dig"));
    // 200 KiB of random bytes from the fixed seed 4824, so every run reads the same garbage.
    QByteArray garbage(200 * 1024, '\0');
    QRandomGenerator rng(4824);
    for (char& b : garbage)
        b = char(rng.bounded(256));
    putBytes(binary, garbage);
    QStringList lines = readSettingsFile(binary);
    // Garbage still gives at least one line and never more than 19.
    QVERIFY(!lines.isEmpty() && lines.size() <= SettingsLineCount);

    // A huge sparse file of zero bytes: one line, no more than the read limit.
    const QString huge = dir_.filePath(QStringLiteral("huge.dig"));
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // resize extends the file to 2 GiB of zero bytes without writing them. The zeros hold no
        // line end, so the read must stop at SettingsReadLimit instead of loading the whole file.
        QVERIFY(f.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    lines = readSettingsFile(huge);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).size(), qsizetype(SettingsReadLimit));
    // Removed at once so the 2 GiB file does not stay in dir_ for the later tests.
    QFile::remove(huge);

    // A very long first line ends at the read limit; the rest is not reached.
    const QString longLine = dir_.filePath(QStringLiteral("long.dig"));
    putBytes(longLine, QByteArray(1024 * 1024, 'x') + "\r\nsecond\r\n");
    lines = readSettingsFile(longLine);
    // The 1 MiB first line is cut at the read limit, and "second" is never reached.
    QCOMPARE(lines, QStringList{QString(SettingsReadLimit, u'x')});
}

void TestSettingsFile::unreadablePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("makeDirectory");
    QTest::addColumn<bool>("denyAccess");
    QTest::newRow("missing") << QStringLiteral("missing.dig") << false << false;
    QTest::newRow("directory") << QStringLiteral("adir.dig") << true << false;
    QTest::newRow("access denied") << QStringLiteral("secret.dig") << false << true;
    // Not regular files: reading them could block or never end.
    QTest::newRow("fifo") << QStringLiteral("fifo.dig") << false << false;
    // An absolute name is used as it stands; the others are placed inside dir_.
    QTest::newRow("endless device") << QStringLiteral("/dev/zero") << false << false;
}

void TestSettingsFile::unreadablePaths()
{
    QFETCH(QString, name);
    QFETCH(bool, makeDirectory);
    QFETCH(bool, denyAccess);
    if (denyAccess && isRoot())
        QSKIP("file permissions do not apply to root");
    const QString path = QDir::isAbsolutePath(name) ? name : dir_.filePath(name);
    if (name == QStringLiteral("fifo.dig"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (makeDirectory)
        QVERIFY(QDir(dir_.path()).mkdir(name));
    if (denyAccess) {
        putBytes(path, DefaultFile);
        // The file keeps its contents but loses every permission bit.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
    try {
        readSettingsFile(path);
        QFAIL("no SettingsFileError");
    } catch (const SettingsFileError& e) {
        // The message names the path with native separators, together with the German "cannot be
        // opened" wording.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("kann nicht geöffnet werden")));
    }
}

void TestSettingsFile::unwritableTargetLeavesOldFile()
{
    // A folder that does not exist, and a directory in place of the file.
    QVERIFY_THROWS_EXCEPTION(SettingsFileError,
                             writeSettingsFile(dir_.filePath(QStringLiteral("nodir/initdig.txt")), defaultLines()));
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("taken.dig")));
    QVERIFY_THROWS_EXCEPTION(SettingsFileError,
                             writeSettingsFile(dir_.filePath(QStringLiteral("taken.dig")), defaultLines()));
    // The folder standing in for the file is still a folder after the refused write.
    QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("taken.dig"))).isDir());

    if (isRoot())
        QSKIP("folder and file permissions do not apply to root");
    // A read-only folder and a read-only file keep their old contents.
    const QString roDir = dir_.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("readonly")));
    const QString inRoDir = roDir + QStringLiteral("/initdig.txt");
    putBytes(inRoDir, "old\r\n");
    // Read and execute without write: the folder's files can be opened, but no entry can be added
    // or replaced. The listing then checks that no other file, hidden ones included, appeared.
    QVERIFY(QFile::setPermissions(roDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY_THROWS_EXCEPTION(SettingsFileError, writeSettingsFile(inRoDir, defaultLines()));
    QCOMPARE(fileBytes(inRoDir), QByteArray("old\r\n"));
    QCOMPARE(QDir(roDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("initdig.txt")});
    // Write permission comes back so QTemporaryDir can remove the folder at the end.
    QVERIFY(QFile::setPermissions(roDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    const QString roFile = dir_.filePath(QStringLiteral("protected.dig"));
    putBytes(roFile, "old\r\n");
    // The file is read-only while its folder stays writable, and the write is still refused with
    // the old bytes kept.
    QVERIFY(QFile::setPermissions(roFile, QFileDevice::ReadOwner));
    QVERIFY_THROWS_EXCEPTION(SettingsFileError, writeSettingsFile(roFile, defaultLines()));
    QCOMPARE(fileBytes(roFile), QByteArray("old\r\n"));
}

void TestSettingsFile::linksAndSpecialFilesAreLeftUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << "link to file";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("link to a folder") << "link to folder";
    QTest::newRow("link to a fifo") << "link to fifo";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "folder";
}

void TestSettingsFile::linksAndSpecialFilesAreLeftUntouched()
{
    // Writing never follows a link into another file (for root that could
    // be any file of the system) and never opens or replaces a FIFO, a
    // device or a folder: the name and what it points to stay as they were.
    QFETCH(QString, kind);
    QTemporaryDir sub;
    QVERIFY(sub.isValid());
    const QString name = sub.filePath(QStringLiteral("initdig.txt"));
    const QString target = sub.filePath(QStringLiteral("elsewhere"));
    // Depending on the kind, the link target is a file with content, a folder, a FIFO or nothing
    // at all. Otherwise the name itself is made a FIFO or a folder.
    if (kind == "link to file")
        putBytes(target, "secret\r\n");
    if (kind == "link to folder" || kind == "folder")
        QVERIFY(QDir().mkpath(kind == "folder" ? name : target));
    if (kind == "link to fifo" || kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(kind == "fifo" ? name : target).constData(), 0600), 0);
    // startsWith("link") covers the three links to something, and the second test adds the
    // dangling link.
    if (kind.startsWith("link") || kind == "dangling link")
        QVERIFY(QFile::link(target, name));
    // Lists every entry, including hidden and system ones such as links and FIFOs, so anything the
    // write left behind would show.
    auto entries = [&sub] {
        return QDir(sub.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    try {
        writeSettingsFile(name, defaultLines());
        QFAIL("no SettingsFileError");
    } catch (const SettingsFileError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QDir::toNativeSeparators(name)));
    }

    const QFileInfo after(name);
    // The name is still a link exactly for the kinds that made one, and it still points at the
    // same target.
    QCOMPARE(after.isSymLink(), kind.contains("link"));
    if (after.isSymLink())
        QCOMPARE(after.symLinkTarget(), target);
    if (kind == "link to file")
        QCOMPARE(fileBytes(target), QByteArray("secret\r\n"));
    if (kind == "dangling link")
        QVERIFY(!QFileInfo::exists(target));
    // Nothing new beside it, no temporary file left behind.
    QCOMPARE(entries(), before);
}

void TestSettingsFile::overlongValueRoundTripsWithinTheReadLimit_data()
{
    QTest::addColumn<int>("line");   // 1-based line of the hand-edited file
    QTest::addColumn<int>("length"); // characters of its value

    // Each row puts one overlong value on one line; the 255-character row shows that a value of
    // exactly the limit is kept whole.
    QTest::newRow("port line of 65000") << 3 << 65000;
    QTest::newRow("Skalin1 of 5000") << 6 << 5000;
    QTest::newRow("RelaisOff of 256") << 14 << 256;
    QTest::newRow("Testin1 of 255 stays") << 10 << 255;
}

void TestSettingsFile::overlongValueRoundTripsWithinTheReadLimit()
{
    // Every value is written cut to its first 255 characters, so a file the
    // program writes always reads back as its 19 lines.
    QFETCH(int, line);
    QFETCH(int, length);
    QStringList edited = defaultLines();
    QString value;
    for (int i = 0; i < length; ++i)
        value += QChar(u'a' + i % 26);
    edited[line - 1] = value;
    const QString path = dir_.filePath(QStringLiteral("edited.txt"));
    putBytes(path, encodeCp1252(edited.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    // Read, apply as at start, collect, write, read again.
    const QStringList read = readSettingsFile(path);
    // Reading keeps the long value whole, because every such file stays within the read limit.
    QCOMPARE(read, edited);
    // Button 4 matches the file's code 4, so no preview runs on the long texts.
    Applied a = apply(read, 4);
    const QStringList collected = CollectSettingsLines(a.c, a.port);
    // Applying and collecting keep the value in full; only writing cuts it.
    QCOMPARE(collected, edited);
    writeSettingsFile(path, collected);

    QVERIFY(QFileInfo(path).size() <= SettingsReadLimit);
    const QStringList again = readSettingsFile(path);
    QCOMPARE(again.size(), SettingsLineCount);
    QStringList expected = collected;
    // Only the edited line exceeds SettingsValueLimit, so it is the only one that comes back
    // shorter.
    expected[line - 1] = collected[line - 1].left(SettingsValueLimit);
    QCOMPARE(again, expected);
    // Written again, the file stays the same.
    const QByteArray bytes = fileBytes(path);
    writeSettingsFile(path, again);
    // A file already cut to the limit is written byte for byte the same.
    QCOMPARE(fileBytes(path), bytes);
}

void TestSettingsFile::failedWriteKeepsOldFile()
{
    // A full disk in the middle of writing, simulated by a file size limit
    // (which also holds for root): the write fails, the old file stays whole
    // and no temporary file is left behind.
    QTemporaryDir sub;
    QVERIFY(sub.isValid());
    const QString path = sub.filePath(QStringLiteral("initdig.txt"));
    putBytes(path, DefaultFile);

    // Nineteen values of the longest length written: 4883 bytes.
    const QStringList big(SettingsLineCount, QString(SettingsValueLimit, u'9'));

    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of the signal
    // ending the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // A soft limit of 4096 bytes lies below the 4883 bytes needed, so the write fails part way
    // through.
    limited.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool thrown = false;
    try {
        writeSettingsFile(path, big);
    } catch (const SettingsFileError& e) {
        thrown = e.message().contains(QStringLiteral("kann nicht geschrieben werden"));
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(thrown);
    QCOMPARE(fileBytes(path), DefaultFile);
    // Only the original file remains in the folder, hidden entries included.
    QCOMPARE(QDir(sub.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("initdig.txt")});
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
