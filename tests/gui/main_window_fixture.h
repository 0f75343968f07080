#pragma once

// Test harness for the main window: a fresh temporary working directory, the
// manual clock, the recording port, beep and error-box counters, and
// scripted answers for the settings dialogs.

#include "gui/masked_field.h"
#include "gui/settings_session.h"
#include "gui/tcompreselect.h"
#include "gui/tform1.h"
#include "gui/user_notice.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "recording_serial_port.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <sys/stat.h>

// Answers the file dialogs and the overwrite question as told; records what
// it was asked.
class ScriptedDialogs : public SettingsDialogs {
public:
    QString openAnswer;
    QString saveAnswer;
    Answer overwriteAnswer = Answer::Yes;
    QStringList openProposals;
    QStringList saveProposals;
    QStringList questions;

    QString openFileName(QWidget*, const QString& proposal) override
    {
        openProposals << proposal;
        return openAnswer;
    }
    QString saveFileName(QWidget*, const QString& proposal) override
    {
        saveProposals << proposal;
        return saveAnswer;
    }
    Answer confirmOverwrite(QWidget*, const QString& question) override
    {
        questions << question;
        return overwriteAnswer;
    }
};

// The settings file the first-start defaults leave behind.
inline QStringList defaultSettingsLines()
{
    return {"4824-1",    "V0.3",      "COM1",  "4",     "1",      "    0", "    0", "   20", " 2000", "   10",
            "device on", "signal on", " 2000", " 2000", "gwnorm", "+ / -", "",      "",      ""};
}

inline QByteArray settingsBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Puts something other than a regular file under `name`: "link" (a symbolic
// link to `target`, which holds "secret"), "dangling link" (to a `target` that
// does not exist) or "fifo".
inline void placeNonRegularFile(const QString& kind, const QString& name, const QString& target)
{
    QFile::remove(name);
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        return;
    }
    if (kind == QLatin1String("link"))
        writeBytes(target, "secret");
    QVERIFY(QFile::link(target, name));
}

// Whether `name` still is what placeNonRegularFile put there.
inline bool nonRegularFileUntouched(const QString& kind, const QString& name, const QString& target)
{
    const QFileInfo info(name);
    if (kind == QLatin1String("fifo"))
        return !info.isSymLink() && info.exists() && !info.isFile() && !info.isDir();
    if (!info.isSymLink() || info.symLinkTarget() != QFileInfo(target).absoluteFilePath())
        return false;
    return kind == QLatin1String("link") ? readBytes(target) == "secret" : !QFileInfo::exists(target);
}

template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Reads what the settings session of a main window holds.
class SettingsSessionProbe {
public:
    explicit SettingsSessionProbe(TForm1& w) : session_(*w.findChild<SettingsSession*>()) {}
    const QStringList& dateimem() const { return session_.document_.lines(); }
    const QString& loadedFileName() const { return session_.loadedFileName_; }

private:
    SettingsSession& session_;
};

inline QStringList dateimem(TForm1& w)
{
    return SettingsSessionProbe(w).dateimem();
}
inline QString loadedFileName(TForm1& w)
{
    return SettingsSessionProbe(w).loadedFileName();
}

// The lines of the memo Mem as shown.
inline QStringList memoLines(TForm1& w)
{
    auto* mem = child<QPlainTextEdit>(w, "Mem");
    if (mem->document()->isEmpty())
        return {};
    return mem->toPlainText().split(QLatin1Char('\n'));
}

class MainWindowHarness {
public:
    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();
    ManualClock clock;
    RecordingSerialPort port{&clock};
    LineControl lines{port};
    TComPreSelect selection;
    int beeps = 0;
    QStringList errors;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TForm1> form;

    MainWindowHarness()
    {
        QDir::setCurrent(dir.path());
        setBeepHandler([this] { ++beeps; });
        setErrorBoxHandler([this](QWidget*, const QString& m) { errors << m; });
    }
    ~MainWindowHarness()
    {
        form.reset();
        setBeepHandler({});
        setErrorBoxHandler({});
        QDir::setCurrent(oldCwd);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates the main window (its FormCreate runs), shows and activates it.
    TForm1& start(bool show = true)
    {
        form = std::make_unique<TForm1>(lines, clock);
        form->setPortSelection(&selection);
        auto d = std::make_unique<ScriptedDialogs>();
        dialogs = d.get();
        form->setSettingsDialogs(std::move(d));
        if (show) {
            form->show();
            QApplication::setActiveWindow(form.get());
        }
        return *form;
    }

    // Starts from an initdig.txt with the given lines (port opened at 200 ms).
    TForm1& startFrom(const QStringList& lines, bool openPort = true)
    {
        writeBytes(path("initdig.txt"), settingsBytes(lines));
        TForm1& w = start();
        if (openPort)
            clock.advance(200);
        return w;
    }

    MaskedField* field(const char* name) { return child<MaskedField>(*form, name); }
    // Types over the field's text as the user does, without leaving the field.
    void type(const char* name, const QString& text)
    {
        MaskedField* f = field(name);
        f->selectAll();
        QTest::keyClicks(f, text);
    }
    QString text(const char* name) { return field(name)->text(); }
};
